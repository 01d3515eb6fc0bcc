// The word processor's end while linked: killed (as a crash would), or stopped
// so that it never answers. The link notices by itself, tells it once, and the
// bar neither freezes nor repeats itself; the sync file keeps its rows and the
// next open of the recording links the document again.

#include "OfficeTestSupport.h"
#include "fakes/TestPlatform.h"
#include "platform/office/CallWatchdog.h"

#include <QCryptographicHash>
#include <QPushButton>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

namespace verbalux {
namespace {

using namespace officetest;
using namespace fakes;
using office::CallWatchdog;
using Ms = CallWatchdog::Ms;

// --- the watchdog on its own --------------------------------------------------

struct WatchdogCase {
    const char* name;
    bool officeWorks;
    int callMs; // how long the call lasts; -1: until the watchdog fires
    bool fires;
    int notBeforeMs; // the earliest the watchdog may fire
};

TEST(CallWatchdog, GivesUpOnAnIdleOfficeAtTheQuietBoundAndOnABusyOneAtTheBusyBound) {
    const CallWatchdog::Bound bound{Ms(300), Ms(1200)};
    const WatchdogCase cases[] = {
        {"idle office", false, -1, true, 300},
        {"working office", true, -1, true, 1200},
        {"short call", false, 0, false, 0},
    };
    for (const WatchdogCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> fired{false};
        QElapsedTimer t;
        qint64 firedAt = -1;
        {
            CallWatchdog watchdog([&] { return c.officeWorks; },
                                  [&] {
                                      firedAt = t.elapsed();
                                      fired = true;
                                  });
            t.start();
            {
                const auto call = watchdog.watch(bound);
                if (c.callMs < 0)
                    ASSERT_TRUE(pumpUntil([&] { return fired.load(); }, 10000));
            }
            if (!c.fires) {
                // Nothing is watched any more: past both bounds, still quiet.
                const auto later = CallWatchdog::Clock::now() + Ms(1500);
                while (CallWatchdog::Clock::now() < later)
                    std::this_thread::sleep_for(Ms(50));
            }
            EXPECT_EQ(watchdog.fired(), c.fires);
        }
        if (c.fires)
            EXPECT_GE(firedAt, c.notBeforeMs);
    }
}

// A handler run inside a call (the program's own, with its message boxes)
// is not the office's time; the call is timed afresh after it.
TEST(CallWatchdog, TheProgramsHandlersDoNotCountAgainstTheCall) {
    std::atomic<bool> fired{false};
    CallWatchdog watchdog([] { return false; }, [&] { fired = true; });
    QElapsedTimer t;
    t.start();
    const auto call = watchdog.watch({Ms(300), Ms(300)});
    {
        const CallWatchdog::Pause handler(&watchdog);
        const auto until = CallWatchdog::Clock::now() + Ms(900);
        while (CallWatchdog::Clock::now() < until)
            std::this_thread::sleep_for(Ms(50));
        EXPECT_FALSE(fired.load());
    }
    const qint64 resumed = t.elapsed();
    ASSERT_TRUE(pumpUntil([&] { return fired.load(); }, 10000));
    EXPECT_GE(t.elapsed() - resumed, 300);
}

// --- the link ---------------------------------------------------------------------

class OfficeEnd : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        DocConversion conversion(dir.path(), QStringLiteral("seduta"), kParagraphs);
        doc = conversion.wait();
    }

    OfficeOptions options() const {
        OfficeOptions o;
        o.headless = true;
        o.profileDir = dir.filePath(QStringLiteral("profile"));
        return o;
    }

    QTemporaryDir dir;
    QString doc;
    static inline const QStringList kParagraphs = {
        QStringLiteral("Presidente: dichiaro aperta la seduta."),
        QString(),
        QStringLiteral("Relatore: il punto riguarda il bilancio."),
        QStringLiteral("Consigliere: chiedo la parola."),
        QStringLiteral("Presidente: ne ha facoltà."),
    };
};

// Killed or stopped, the office ends the same way for the program: one Quit
// event by itself, WordEnded from every call after it, and quit() is quick.
TEST_F(OfficeEnd, AKilledOrStoppedOfficeRaisesQuitOnceAndEveryCallEndsQuickly) {
    for (const int signal : {SIGKILL, SIGSTOP}) {
        SCOPED_TRACE(signal == SIGKILL ? "killed" : "stopped");
        OfficeWordApplication word(options());
        EventRecorder events;
        word.subscribe(&events);
        word.openDocument(doc, true);
        const pid_t group = word.officeProcessGroup();
        const pid_t office = officeBinaryIn(group);
        ASSERT_GT(office, 0);
        ::kill(office, signal);
        // The link's writes to the office's closed pipe fail; they do not end
        // the program (one such write ended a test run with SIGPIPE).
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        ::close(fds[0]);
        EXPECT_EQ(::write(fds[1], "x", 1), -1);
        EXPECT_EQ(errno, EPIPE);
        ::close(fds[1]);

        QElapsedTimer t;
        t.start();
        if (signal == SIGSTOP) {
            // Nothing tells a stopped office from a slow one but the wait: the
            // first call waits for the quiet bound, then fails.
            EXPECT_THROW(word.saveInterval(), WordEnded);
            EXPECT_LT(t.elapsed(), 15000) << "given up on well before the busy bound";
        }
        ASSERT_TRUE(pumpUntil([&] { return events.seen.contains(QStringLiteral("quit")); }, 20000));
        EXPECT_THROW(word.selectionText(), WordEnded);
        EXPECT_THROW(word.bringToFront(1), WordEnded);
        pump();
        EXPECT_EQ(events.seen.count(QStringLiteral("quit")), 1)
            << events.seen.join(',').toStdString();
        t.restart();
        EXPECT_THROW(word.quit(), WordEnded);
        EXPECT_LT(t.elapsed(), 5000);
        EXPECT_FALSE(groupAlive(group));
    }
}

// --- the bar --------------------------------------------------------------------------

// The bar with the real office and the rest faked, for a recording whose
// transcript is beside it.
struct Bar {
    Bar(const QString& profile, const QString& mp3) : mp3(mp3) {
        QFile(mp3).open(QIODevice::WriteOnly);
        fake.audioMedia[mp3] = {120000, 44100, 128, true};
        Platform platform = fake.make();
        platform.createWordApplication = [profile]() -> std::unique_ptr<WordApplication> {
            OfficeOptions options;
            options.headless = true;
            options.profileDir = profile;
            return std::make_unique<OfficeWordApplication>(options);
        };
        windows = CreateWindows(std::move(platform));
    }
    TfrmMain& m() { return *windows.frmMain; }
    // Opens the recording; true once its transcript is linked.
    bool open() {
        m().ImpostaFileAttuale(mp3);
        pump();
        return m().WordApp != nullptr;
    }
    pid_t office() {
        auto* word = dynamic_cast<OfficeWordApplication*>(m().WordApp.get());
        return word ? officeBinaryIn(word->officeProcessGroup()) : 0;
    }
    bool rowButtonsEnabled() {
        return m().view().btnCaricaRighe->isEnabled() &&
               m().view().btnCancellaRigaEvidenziata->isEnabled() &&
               m().view().btnCtrlRighe->isEnabled();
    }
    bool rowButtonsDisabled() {
        return !m().view().btnCaricaRighe->isEnabled() &&
               !m().view().btnCancellaRigaEvidenziata->isEnabled() &&
               !m().view().btnCtrlRighe->isEnabled();
    }
    // The messages that say the document was closed.
    int endMessages() {
        int n = 0;
        for (const auto& msg : fake.dialogs.messages)
            n += msg.caption == QStringLiteral("Verbalux - Documento Chiuso");
        return n;
    }

    QString mp3;
    TestPlatform fake;
    ProgramWindows windows;
};

QByteArray fileHash(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

TEST_F(OfficeEnd, TheBarSaysOnceThatTheDocumentClosedAndSyncComesBackWithTheReopen) {
    Bar bar(dir.filePath(QStringLiteral("bar-profile")),
            dir.filePath(QStringLiteral("seduta.mp3")));
    TfrmMain& m = bar.m();
    ASSERT_TRUE(bar.open());
    m.btnPlayClick();
    bar.fake.audio->advance(1000);
    QTest::mouseClick(m.view().BtnSinc, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return m.syncRows().size() == 1; }));
    pump();
    const QString saw = dir.filePath(QStringLiteral("seduta.saw"));
    const QByteArray saved = fileHash(saw);

    ::kill(bar.office(), SIGKILL);
    // Noticed without any press.
    ASSERT_TRUE(pumpUntil([&] { return bar.endMessages() == 1; }, 20000))
        << bar.fake.dialogs.texts().join("|").toStdString();
    ASSERT_EQ(bar.fake.dialogs.messages.size(), 1u)
        << bar.fake.dialogs.texts().join("|").toStdString();
    const auto& told = bar.fake.dialogs.messages.front();
    EXPECT_EQ(told.icon, MsgIcon::Warning);
    EXPECT_TRUE(told.text.startsWith(QStringLiteral("Attenzione! Il programma di videoscrittura")))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("\r                registrazione il documento "
                                                  "verrà riaperto.")))
        << told.text.toStdString();
    EXPECT_FALSE(m.view().BtnSinc->isEnabled());
    EXPECT_TRUE(bar.rowButtonsDisabled());

    // Presses change nothing and say nothing more, even one that reaches the
    // link (a hot key, a press queued before the end was noticed).
    for (int i = 0; i < 3; ++i)
        QTest::mouseClick(m.view().BtnSinc, Qt::LeftButton);
    m.Guard([&] { m.BtnSincClick(); });
    m.Guard([&] { m.btnCancellaRigaEvidenziataClick(); });
    pump();
    EXPECT_EQ(bar.fake.dialogs.messages.size(), 1u)
        << bar.fake.dialogs.texts().join("|").toStdString();
    EXPECT_EQ(m.syncRows().size(), 1);
    EXPECT_EQ(fileHash(saw), saved);

    // Opening the recording again links the document, and the saved row comes
    // back highlighted.
    m.ChiudeTutto();
    ASSERT_TRUE(bar.open());
    ASSERT_NE(bar.office(), 0);
    EXPECT_TRUE(m.view().BtnSinc->isEnabled());
    EXPECT_TRUE(bar.rowButtonsEnabled());
    pump();
    bar.fake.dialogs.answers.push_back(MsgResult::Ok);
    QTest::mouseClick(m.view().btnCaricaRighe, Qt::LeftButton);
    pump();
    auto* word = dynamic_cast<OfficeWordApplication*>(m.WordApp.get());
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->highlightColorIndex({40, 80}), 7);
    EXPECT_EQ(bar.endMessages(), 1);
    m.ChiudeTutto();
}

// A stopped office: the press that finds it waits a bounded time, the user is
// told once, and leaving the program takes no longer than 5 s, also when the
// exit itself is the first to find the office stopped.
TEST_F(OfficeEnd, TheBarGivesUpOnAStoppedOfficeAndExitsInTime) {
    for (const bool pressFirst : {true, false}) {
        SCOPED_TRACE(pressFirst ? "press, then exit" : "exit at once");
        Bar bar(dir.filePath(QStringLiteral("bar-profile")),
                dir.filePath(QStringLiteral("seduta.mp3")));
        TfrmMain& m = bar.m();
        ASSERT_TRUE(bar.open());
        const pid_t office = bar.office();
        ASSERT_GT(office, 0);
        const pid_t group = ::getpgid(office);
        ::kill(office, SIGSTOP);

        QElapsedTimer t;
        if (pressFirst) {
            t.start();
            QTest::mouseClick(m.view().BtnSinc, Qt::LeftButton);
            const qint64 pressMs = t.elapsed();
            std::printf("[ press on a stopped office returned after %lld ms ]\n",
                        static_cast<long long>(pressMs));
            EXPECT_LT(pressMs, 15000);
            ASSERT_TRUE(pumpUntil([&] { return bar.endMessages() == 1; }, 20000));
            EXPECT_FALSE(m.view().BtnSinc->isEnabled());
            pump();
            EXPECT_EQ(bar.fake.dialogs.messages.size(), 1u)
                << bar.fake.dialogs.texts().join("|").toStdString();
        }
        t.start();
        m.mnuEsceClick();
        bar.windows.reset();
        const qint64 exitMs = t.elapsed();
        std::printf("[ exit took %lld ms ]\n", static_cast<long long>(exitMs));
        EXPECT_LT(exitMs, 5000);
        EXPECT_FALSE(groupAlive(group));
    }
}

} // namespace
} // namespace verbalux
