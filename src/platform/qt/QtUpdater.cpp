/*
 * Checks a remote key=value file for a newer program version and, if the user agrees, opens its
 * download address. startAutomaticCheck arms a single-shot timer, and fetch then issues one
 * size-capped GET whose finished signal reaches fetched. fetched parses the text and compares
 * versions, and a newer version is offered from a later event-loop turn by offer. Every outcome
 * goes through finish, which records state_ and calls onFinished.
 */
#include "platform/qt/QtUpdater.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QStringList>
#include <QTimer>

#include <algorithm>

namespace verbalux {

namespace {

// Accepts only non-empty runs of ASCII digits of at most 18 characters, which fit in qulonglong,
// so toULongLong cannot overflow. "2.8.0" gives {2, 8, 0}, while "2.8-beta", "2..8" or "" give
// nothing.
std::optional<QList<qulonglong>> VersionParts(const QString& text) {
    const QStringList fields = text.trimmed().split(QLatin1Char('.'));
    QList<qulonglong> parts;
    for (const QString& field : fields) {
        if (field.isEmpty() || field.size() > 18 ||
            !std::all_of(field.begin(), field.end(),
                         [](QChar ch) { return ch >= QLatin1Char('0') && ch <= QLatin1Char('9'); }))
            return std::nullopt;
        parts.append(field.toULongLong());
    }
    return parts;
}

// Default for ask: a modal Yes/No box with Yes preselected; any answer other than Yes counts as a
// refusal.
bool AskWithMessageBox(const QString& newVersion) {
    QMessageBox box(QMessageBox::Question, QStringLiteral("Verbalux - Aggiornamento"),
                    QStringLiteral("È disponibile la versione %1 di Verbalux.\n"
                                   "Aggiornare ora?")
                        .arg(newVersion),
                    QMessageBox::Yes | QMessageBox::No);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

} // namespace

std::optional<int> CompareVersions(const QString& a, const QString& b) {
    const auto pa = VersionParts(a);
    const auto pb = VersionParts(b);
    if (!pa || !pb)
        return std::nullopt;
    const qsizetype n = std::max(pa->size(), pb->size());
    for (qsizetype i = 0; i < n; ++i) {
        const qulonglong x = i < pa->size() ? pa->at(i) : 0;
        const qulonglong y = i < pb->size() ? pb->at(i) : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() &&
           (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray& text) {
    UpdateInfo info;
    bool haveDownload = false;
    const QStringList lines = QString::fromUtf8(text).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        // Comment and section lines are skipped before the '=' check, so they may contain
        // anything.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A non-blank line without '=', or one starting with it, makes the whole file invalid
        // instead of being ignored.
        if (eq <= 0)
            return std::nullopt;
        const QString key = line.left(eq).trimmed().toLower();
        const QString value = line.mid(eq + 1).trimmed();
        // A repeated key overwrites the earlier value.
        if (key == QLatin1String("version")) {
            info.version = value;
        } else if (key == QLatin1String("download")) {
            // StrictMode makes QUrl reject malformed text instead of correcting it, so
            // IsWebAddress judges what the file really says.
            info.download = QUrl(value, QUrl::StrictMode);
            haveDownload = true;
        }
    }
    // Comparing the version with itself is only a validity test: it yields nothing when the
    // version is missing or not purely numeric.
    if (!CompareVersions(info.version, info.version) || !haveDownload ||
        !IsWebAddress(info.download))
        return std::nullopt;
    return info;
}

QtUpdater::QtUpdater(QObject* parent) : QObject(parent) {
    ask = AskWithMessageBox;
    openDownload = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
}

// Detaching before abort keeps the finished signal that abort emits from reaching fetched during
// destruction. The QPointer is null if the reply is already gone.
QtUpdater::~QtUpdater() {
    if (reply_) {
        disconnect(reply_, nullptr, this, nullptr);
        reply_->abort();
    }
}

// An empty or blank address becomes an invalid QUrl, which startAutomaticCheck reports as
// Disabled.
void QtUpdater::configure(const QString& version, const QString& infoAddress) {
    version_ = version.trimmed();
    address_ =
        infoAddress.trimmed().isEmpty() ? QUrl() : QUrl(infoAddress.trimmed(), QUrl::StrictMode);
}

// A call while a check is pending is ignored, and any other state allows a new check. A negative
// delay counts as zero.
void QtUpdater::startAutomaticCheck(int delayMs) {
    if (state_ == UpdateCheck::Waiting)
        return;
    if (!IsWebAddress(address_)) {
        finish(UpdateCheck::Disabled);
        return;
    }
    state_ = UpdateCheck::Waiting;
    QTimer::singleShot(std::max(0, delayMs), this, [this] { fetch(); });
}

void QtUpdater::fetch() {
    // Created on the first fetch and owned by this object, so later checks reuse it.
    if (!network_)
        network_ = new QNetworkAccessManager(this);
    QNetworkRequest request(address_);
    // An expired transfer timeout surfaces as a reply error, which fetched reports as Unavailable.
    request.setTransferTimeout(timeoutMs_);
    // Redirects may not leave https for plain http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Verbalux/%1").arg(version_));
    QNetworkReply* reply = network_->get(request);
    reply_ = reply;
    // Reset for each request, because fetched reads it to tell an abort for size from a network
    // error.
    tooBig_ = false;
    connect(reply, &QNetworkReply::downloadProgress, this,
            [this, reply](qint64 received, qint64 total) {
                // Checks the bytes received as well as the announced total, so a reply that
                // announces no size (total -1) is still cut once it passes kMaxInfoBytes.
                if (received > kMaxInfoBytes || total > kMaxInfoBytes) {
                    tooBig_ = true;
                    reply->abort();
                }
            });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { fetched(reply); });
}

void QtUpdater::fetched(QNetworkReply* reply) {
    // deleteLater rather than delete, because the reply is still emitting finished.
    reply->deleteLater();
    // Tested before error(), because the abort for size also leaves an error on the reply.
    if (tooBig_) {
        finish(UpdateCheck::Malformed);
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        finish(UpdateCheck::Unavailable);
        return;
    }
    const auto info = ParseUpdateInfo(reply->readAll());
    // Either a bad file or a non-numeric version_ of our own ends as Malformed.
    const auto order = info ? CompareVersions(info->version, version_) : std::nullopt;
    if (!order) {
        finish(UpdateCheck::Malformed);
        return;
    }
    // Equal or older versions end without asking.
    if (*order <= 0) {
        finish(UpdateCheck::NotNewer);
        return;
    }
    // The question runs its own event loop: not from inside the reply's signal.
    QTimer::singleShot(0, this, [this, info = *info] { offer(info); });
}

void QtUpdater::offer(const UpdateInfo& info) {
    // asked_ is never cleared, so the user is asked at most once per object.
    if (asked_)
        return;
    asked_ = true;
    // A missing ask callback counts as a refusal.
    if (!ask || !ask(info.version)) {
        finish(UpdateCheck::Later);
        if (onLaterUpgrade)
            onLaterUpgrade();
        return;
    }
    // Set before onBeginUpgrade so the callback already sees Begun through state().
    state_ = UpdateCheck::Begun;
    if (onBeginUpgrade)
        onBeginUpgrade();
    // A missing opener counts the same as one that failed: the check ends as Aborted.
    if (!openDownload || !openDownload(info.download)) {
        finish(UpdateCheck::Aborted);
        if (onAborted)
            onAborted();
        return;
    }
    finish(UpdateCheck::Begun);
}

void QtUpdater::finish(UpdateCheck state) {
    state_ = state;
    if (onFinished)
        onFinished(state);
}

} // namespace verbalux
