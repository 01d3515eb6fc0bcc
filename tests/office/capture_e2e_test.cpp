// A transcriber's round trip with the real Writer link: open a recording and
// its transcript, capture three rows, check the sync file with the command-line
// tool, reopen, highlight the saved rows again and undo one highlight; or
// reopen and capture at once, which appends to the saved rows.

#include "OfficeTestSupport.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "fakes/TestPlatform.h"
#include "platform/qt/QtDialogs.h"
#include "windows/UnitCtrlRowSync.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace verbalux {
namespace {

using namespace officetest;
using namespace fakes;

std::vector<SyncRecord> Rows(const TfrmMain& m) {
    std::vector<SyncRecord> rows;
    for (const SyncRecord& row : m.syncRows().records())
        rows.push_back(row);
    return rows;
}

// Presses "Sincronizza" and lets the capture and the keys after it run.
::testing::AssertionResult Capture(TfrmMain& m) {
    const qsizetype before = m.syncRows().size();
    m.BtnSincClick();
    if (!pumpUntil([&] { return m.syncRows().size() > before; }))
        return ::testing::AssertionFailure() << "no row after row " << before;
    pump();
    return ::testing::AssertionSuccess();
}

class CaptureRoundTrip : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString mp3;
    TestPlatform fake;
    ProgramWindows w;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        DocConversion conversion(dir.path(), QStringLiteral("seduta"), ShortMeeting());
        conversion.wait();
        mp3 = dir.filePath(QStringLiteral("seduta.mp3"));
        QFile(mp3).open(QIODevice::WriteOnly);
        fake.audioMedia[mp3] = {120000, 44100, 128, true};
        Platform platform = fake.make();
        platform.createWordApplication = HeadlessWord(dir.filePath(QStringLiteral("profile")));
        w = CreateWindows(std::move(platform));
    }
    void TearDown() override {
        if (w.frmMain)
            w.frmMain->ChiudeTutto();
    }
    TfrmMain& main() { return *w.frmMain; }

    void open() {
        main().ImpostaFileAttuale(mp3);
        ASSERT_NE(main().WordApp, nullptr) << fake.dialogs.texts().join("|").toStdString();
        pump();
    }
    // Plays on one second and presses "Sincronizza"; waits for the row.
    void capture() {
        fake.audio->advance(1000);
        const qsizetype before = main().syncRows().size();
        main().BtnSincClick();
        ASSERT_TRUE(pumpUntil([&] { return main().syncRows().size() > before; }));
        pump();
    }
    QString syncFileText() {
        QProcess tool;
        tool.start(QStringLiteral(VERBALUX_FILES_TOOL),
                   {"unscramble", "--kind", "sync", dir.filePath(QStringLiteral("seduta.saw"))});
        EXPECT_TRUE(tool.waitForFinished(10000));
        return QString::fromLatin1(tool.readAllStandardOutput());
    }
};

TEST_F(CaptureRoundTrip, CaptureReopenReHighlightAndUndo) {
    TfrmMain& m = main();
    open();
    EXPECT_EQ(m.WordApp->selectionStart(), 40); // next line; the empty one was skipped
    m.btnPlayClick();
    for (int row = 0; row < 3; ++row)
        capture();
    EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.texts().join("|").toStdString();
    EXPECT_EQ(syncFileText(), QStringLiteral("1000,=40,=80\n2000,=81,=111\n3000,=112,=138\n"));

    // Reopen: the saved rows come back highlighted and playback goes to the last.
    m.ChiudeTutto();
    m.ImpostaFileAttuale(mp3);
    ASSERT_TRUE(m.WS.SyncFileLoaded);
    pump();
    fake.dialogs.answers.push_back(MsgResult::Ok);
    m.btnCaricaRigheClick();
    pump();
    auto* word = dynamic_cast<OfficeWordApplication*>(m.WordApp.get());
    ASSERT_NE(word, nullptr);
    for (const WordRange r : {WordRange{40, 80}, WordRange{81, 111}, WordRange{112, 138}})
        EXPECT_EQ(word->highlightColorIndex(r), 7) << r.start;
    EXPECT_EQ(m.view().SliderPosition->value(), 3000);

    m.btnCancellaRigaEvidenziataClick();
    pump();
    EXPECT_EQ(word->highlightColorIndex({112, 138}), 0);
    EXPECT_EQ(word->highlightColorIndex({81, 111}), 7);
}

TEST_F(CaptureRoundTrip, ReopenAndCaptureAppendsToTheSavedRows) {
    TfrmMain& m = main();
    open();
    m.btnPlayClick();
    for (int row = 0; row < 3; ++row)
        capture();

    // The next day: open again and capture at once.
    m.ChiudeTutto();
    open();
    m.btnPlayClick();
    capture();
    EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.texts().join("|").toStdString();
    const QStringList rows = syncFileText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(rows.size(), 4) << rows.join(QLatin1Char('|')).toStdString();
    QListWidget* review = w.FormCtrlRowSync->JvFixedCheckListBoxRowSync;
    ASSERT_EQ(review->count(), 4);
    EXPECT_EQ(review->item(0)->text(), QStringLiteral("Relatore: il punto riguarda il bilancio."));
    EXPECT_EQ(m.syncRows().size(), 4);
}

// With the text-cursor indicator on, every capture is followed by Home, Down,
// Home: on a long wrapped paragraph the rows still follow one another, one
// display line each, none skipped.
TEST(CaptureLines, IndicatorOnCapturesConsecutiveLinesOfAWrappedParagraph) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString title = QStringLiteral("Verbale della seduta.");
    const QString speech = WrappedSpeech(6);
    DocConversion conversion(dir.path(), QStringLiteral("seduta"), {title, speech});
    TestPlatform fake;
    const QString mp3 = RecordingFor(fake, conversion.wait());
    ProgramWindows w = BarWithOffice(fake, dir);
    TfrmMain& m = *w.frmMain;
    m.ImpostaFileAttuale(mp3);
    ASSERT_NE(m.WordApp, nullptr) << fake.dialogs.texts().join("|").toStdString();
    pump();
    m.view().mnuVisIndicatoreCursoreTesto->trigger();
    ASSERT_TRUE(m.WS.CursorIndicatorActive);
    m.btnPlayClick();
    for (int i = 0; i < 5; ++i) {
        fake.audio->advance(1000);
        ASSERT_TRUE(Capture(m));
    }
    EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.texts().join("|").toStdString();

    const std::vector<SyncRecord> rows = Rows(m);
    ASSERT_EQ(rows.size(), 5u);
    const int64_t from = title.size() + 1;
    EXPECT_EQ(rows[0].start, from) << "the first row is the paragraph's first line";
    auto* word = dynamic_cast<OfficeWordApplication*>(m.WordApp.get());
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_GT(rows[i].end - rows[i].start, 20) << "row " << i << " is a whole display line";
        EXPECT_LE(rows[i].end, from + speech.size());
        if (i > 0) {
            EXPECT_EQ(rows[i].start, rows[i - 1].end) << "row " << i << " follows row " << i - 1;
        }
        EXPECT_EQ(word->highlightColorIndex({int32_t(rows[i].start), int32_t(rows[i].end)}), 7)
            << "row " << i;
    }
    m.ChiudeTutto();
}

// "Attenzione! Flusso Audio Non Attivo." in a real message box: its own event
// loop runs the keys after the capture and their reports, yet the line
// reported turns yellow and the caret goes on to the next line.
TEST(CaptureLines, LineTurnsYellowWhileTheStreamMessageRunsItsOwnLoop) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList paragraphs = {
        QStringLiteral("Presidente: dichiaro aperta la seduta."),
        QStringLiteral("Relatore: il punto riguarda il bilancio."),
        QStringLiteral("Consigliere: chiedo la parola."),
    };
    DocConversion conversion(dir.path(), QStringLiteral("seduta"), paragraphs);
    TestPlatform fake;
    const QString mp3 = RecordingFor(fake, conversion.wait());
    QtDialogs dialogs;
    ProgramWindows w = BarWithOffice(fake, dir, &dialogs);
    TfrmMain& m = *w.frmMain;
    m.ImpostaFileAttuale(mp3);
    ASSERT_NE(m.WordApp, nullptr);
    pump();
    const int32_t second = paragraphs[0].size() + 1;
    const int32_t third = second + paragraphs[1].size() + 1;
    ASSERT_EQ(m.WordApp->selectionStart(), second);
    m.view().mnuVisIndicatoreCursoreTesto->trigger();
    m.btnPlayClick();
    m.btnStopClick();
    ASSERT_FALSE(m.WS.MediaOpen);

    // Inside the box: once a report of the caret put back at a line start has
    // come in, the user presses OK.
    QString shown;
    bool collapsedInside = false;
    QTimer user;
    user.setInterval(20);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&user, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        shown = box->text();
        collapsedInside |= m.WS.SelStart == m.WS.SelEnd;
        if (collapsedInside || waited.elapsed() > 10000) {
            user.stop();
            box->button(QMessageBox::Ok)->click();
        }
    });
    user.start();
    m.BtnSincClick();
    ASSERT_TRUE(pumpUntil([&] { return !user.isActive(); }, 15000));
    EXPECT_EQ(shown, QStringLiteral("Attenzione! Flusso Audio Non Attivo."));
    EXPECT_TRUE(collapsedInside) << "the keys ran inside the box's loop";
    pump();
    auto* word = dynamic_cast<OfficeWordApplication*>(m.WordApp.get());
    EXPECT_EQ(word->highlightColorIndex({second, third - 1}), 7);
    EXPECT_TRUE(pumpUntil([&] { return m.WordApp->selectionStart() == third; }))
        << m.WordApp->selectionStart();
    EXPECT_TRUE(m.syncRows().isEmpty());
    EXPECT_EQ(m.WS.Capture.lastCaptured.start, second);
    EXPECT_EQ(m.WS.Capture.lastCaptured.end, third - 1);
    m.ChiudeTutto();
}

} // namespace
} // namespace verbalux
