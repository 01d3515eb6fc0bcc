#pragma once
// Helpers for the tests against a real headless office: documents made at
// test time by the office's own converter, an event recorder, and a wait that
// keeps the Qt event loop turning.

#include "platform/office/OfficeProcess.h"
#include "platform/office/OfficeWordApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest/QTest>

#include <functional>
#include <memory>
#include <stdexcept>

namespace verbalux::officetest {

// Starts converting paragraphs (one per line of a UTF-8 text) into a Word
// document at dir/name.doc, with a throw-away profile of its own.
class DocConversion {
public:
    DocConversion(const QString& dir, const QString& name, const QStringList& paragraphs)
        : doc_(dir + QLatin1Char('/') + name + QStringLiteral(".doc")) {
        const QString txt = dir + QLatin1Char('/') + name + QStringLiteral(".txt");
        QFile f(txt);
        if (!f.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the test text");
        f.write(paragraphs.join(QLatin1Char('\n')).toUtf8());
        f.close();
        const QString profile = dir + QStringLiteral("/convert-profile-") + name;
        office::OfficeProcess::seedProfile(profile);
        process_.setProgram(QStringLiteral("soffice"));
        process_.setArguments({QStringLiteral("-env:UserInstallation=") +
                                   QUrl::fromLocalFile(profile).toString(QUrl::FullyEncoded),
                               QStringLiteral("--headless"), QStringLiteral("--norestore"),
                               QStringLiteral("--infilter=Text (encoded):UTF8,LF,,"),
                               QStringLiteral("--convert-to"), QStringLiteral("doc"),
                               QStringLiteral("--outdir"), dir, txt});
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start();
    }

    // The document's path once it is written.
    QString wait() {
        if (!process_.waitForFinished(120000) || !QFile::exists(doc_))
            throw std::runtime_error("the office did not convert the test document: " +
                                     process_.readAll().toStdString());
        return doc_;
    }

private:
    QString doc_;
    QProcess process_;
};

// The program's word processor: a headless office with its profile in `profile`.
inline std::function<std::unique_ptr<WordApplication>()> HeadlessWord(const QString& profile) {
    return [profile]() -> std::unique_ptr<WordApplication> {
        OfficeOptions options;
        options.headless = true;
        options.profileDir = profile;
        return std::make_unique<OfficeWordApplication>(options);
    };
}

// Records the events in order; optionally runs something inside the
// selection report, as the program's handler does.
class EventRecorder : public WordApplicationEvents {
public:
    QStringList seen;
    std::function<void()> onSelection;
    int selections() const { return static_cast<int>(seen.count(QStringLiteral("selection"))); }

    void DocumentOpen() override { seen << QStringLiteral("open"); }
    bool DocumentBeforeClose() override {
        seen << QStringLiteral("close");
        return true;
    }
    bool DocumentBeforeSave() override {
        seen << QStringLiteral("save");
        return true;
    }
    void WindowActivate() override { seen << QStringLiteral("activate"); }
    void WindowDeactivate() override { seen << QStringLiteral("deactivate"); }
    void WindowSelectionChange() override {
        seen << QStringLiteral("selection");
        if (onSelection)
            onSelection();
    }
};

// Turns the event loop until pred holds or ms pass; returns pred().
inline bool pumpUntil(const std::function<bool()>& pred, int ms = 5000) {
    QElapsedTimer t;
    t.start();
    while (!pred() && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return pred();
}

// Lets everything already queued run (key commands, reports).
inline void pump() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

} // namespace verbalux::officetest

// Readable QString values in test failures.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '[' << l.join(QStringLiteral(", ")).toStdString() << ']';
}
