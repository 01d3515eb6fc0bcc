#pragma once
// Update check over HTTP(S) with Qt Network.
//
// The information file is plain UTF-8 text, one `key=value` per line; blank
// lines, lines starting with '#' or ';' and "[section]" lines are skipped,
// keys are case-insensitive and unknown keys are ignored:
//
//     version=2.8.0.0
//     download=https://example.org/verbalux/verbalux-2.8.0.0.tar.gz
//
// `version` is compared with the running program's version number by number,
// part by part (a missing part counts as 0); `download` is the page or file
// the user is sent to and must be an http or https address. A newer version
// is offered once; accepting opens the download address in the user's
// browser. Nothing is ever downloaded or run by the program itself.

#include "platform/Updater.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace verbalux {

struct UpdateInfo {
    QString version;
    QUrl download;
};

// Negative, zero or positive as `a` is older than, the same as or newer than
// `b`; nothing when either is not a dotted list of decimal numbers.
std::optional<int> CompareVersions(const QString& a, const QString& b);
// Nothing when the text lacks a valid version or an http(s) download address.
std::optional<UpdateInfo> ParseUpdateInfo(const QByteArray& text);
bool IsWebAddress(const QUrl& url);

// How the last check ended.
enum class UpdateCheck {
    NotStarted,
    Waiting,     // the delay runs or the file is being fetched
    Disabled,    // no address, or not an http(s) address
    Unavailable, // server unreachable, file missing, time out
    Malformed,   // unreadable file, or our own version is not a number
    NotNewer,
    Begun,   // accepted; the download address was opened
    Later,   // declined
    Aborted, // accepted, but the download address could not be opened
};

class QtUpdater : public QObject, public Updater {
public:
    explicit QtUpdater(QObject* parent = nullptr);
    ~QtUpdater() override;

    void configure(const QString& version, const QString& infoAddress) override;
    void startAutomaticCheck(int delayMs) override;

    // Asks the user once whether to upgrade to `newVersion` now (true) or
    // later (false). A message box unless replaced.
    std::function<bool(const QString& newVersion)> ask;
    // Hands the download address to the user's browser; false when that
    // failed. QDesktopServices unless replaced.
    std::function<bool(const QUrl& download)> openDownload;
    // Called once a check has ended, whatever the outcome.
    std::function<void(UpdateCheck)> onFinished;

    UpdateCheck state() const { return state_; }
    // Limit for fetching the information file (15 s by default).
    void setTimeoutMs(int ms) { timeoutMs_ = ms; }

    // Bigger information files are refused.
    static constexpr qint64 kMaxInfoBytes = 64 * 1024;

private:
    void fetch();
    void fetched(QNetworkReply* reply);
    void offer(const UpdateInfo& info);
    void finish(UpdateCheck state);

    QString version_;
    QUrl address_;
    int timeoutMs_ = 15000;
    bool asked_ = false;
    bool tooBig_ = false;
    UpdateCheck state_ = UpdateCheck::NotStarted;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> reply_;
};

} // namespace verbalux
