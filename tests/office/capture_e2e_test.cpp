// A transcriber's round trip with the real Writer link: open a recording and
// its transcript, capture three rows, check the sync file with the command-line
// tool, reopen, highlight the saved rows again and undo one highlight; or
// reopen and capture at once, which appends to the saved rows.

#include "OfficeTestSupport.h"
#include "fakes/TestPlatform.h"
#include "windows/UnitCtrlRowSync.h"

#include <QListWidget>
#include <QProcess>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace verbalux {
namespace {

using namespace officetest;
using namespace fakes;

class CaptureRoundTrip : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString mp3;
    TestPlatform fake;
    ProgramWindows w;

    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        const QStringList paragraphs = {
            QStringLiteral("Presidente: dichiaro aperta la seduta."),
            QString(),
            QStringLiteral("Relatore: il punto riguarda il bilancio."),
            QStringLiteral("Consigliere: chiedo la parola."),
            QStringLiteral("Presidente: ne ha facoltà."),
        };
        DocConversion conversion(dir.path(), QStringLiteral("seduta"), paragraphs);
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
        const qsizetype before = main().WS.SyncLines.size();
        main().BtnSincClick();
        ASSERT_TRUE(pumpUntil([&] { return main().WS.SyncLines.size() > before; }));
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
    EXPECT_EQ(m.SliderPosition->value(), 3000);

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
    EXPECT_EQ(w.FormCtrlRowSync->JvCopyFixedCheckListBoxRowSync->count(), 4);
    EXPECT_EQ(m.WS.SyncLines.size(), 4);
}

} // namespace
} // namespace verbalux
