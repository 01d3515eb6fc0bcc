// A transcriber's round trip with the real Writer link: open a recording and
// its transcript, capture three rows, check the sync file with the command-line
// tool, reopen, highlight the saved rows again and undo one highlight.

#include "OfficeTestSupport.h"
#include "fakes/TestPlatform.h"

#include <QProcess>
#include <QScrollBar>
#include <gtest/gtest.h>

namespace verbalux {
namespace {

using namespace officetest;
using namespace fakes;

TEST(CaptureRoundTrip, CaptureReopenReHighlightAndUndo) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList paragraphs = {
        QStringLiteral("Presidente: dichiaro aperta la seduta."),
        QString(),
        QStringLiteral("Relatore: il punto riguarda il bilancio."),
        QStringLiteral("Consigliere: chiedo la parola."),
        QStringLiteral("Presidente: ne ha facoltà."),
    };
    DocConversion conversion(dir.path(), QStringLiteral("seduta"), paragraphs);
    const QString doc = conversion.wait();
    const QString mp3 = dir.filePath(QStringLiteral("seduta.mp3"));
    QFile(mp3).open(QIODevice::WriteOnly);

    TestPlatform fake;
    fake.audioMedia[mp3] = {120000, 44100, 128, true};
    Platform platform = fake.make();
    platform.createWordApplication = HeadlessWord(dir.filePath(QStringLiteral("profile")));
    ProgramWindows w = CreateWindows(std::move(platform));
    TfrmMain& m = *w.frmMain;

    m.ImpostaFileAttuale(mp3);
    ASSERT_NE(m.WordApp, nullptr) << fake.dialogs.texts().join("|").toStdString();
    pump();
    EXPECT_EQ(m.WordApp->selectionStart(), 40); // next line; the empty one was skipped
    m.btnPlayClick();

    for (int row = 0; row < 3; ++row) {
        fake.audio->advance(1000);
        const qsizetype before = m.WS.SyncLines.size();
        m.BtnSincClick();
        ASSERT_TRUE(pumpUntil([&] { return m.WS.SyncLines.size() > before; }));
        pump();
    }
    EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.texts().join("|").toStdString();

    QProcess tool;
    tool.start(QStringLiteral(VERBALUX_FILES_TOOL),
               {"unscramble", "--kind", "sync", dir.filePath(QStringLiteral("seduta.saw"))});
    ASSERT_TRUE(tool.waitForFinished(10000));
    EXPECT_EQ(QString::fromLatin1(tool.readAllStandardOutput()),
              QStringLiteral("1000,=40,=80\n2000,=81,=111\n3000,=112,=138\n"));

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
    m.ChiudeTutto();
}

} // namespace
} // namespace verbalux
