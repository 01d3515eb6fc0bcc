// Checking a transcript by ear with the real Writer link: rows captured with a
// reaction time, then the caret put on a synced line and the recording played
// from that line's row.

#include "OfficeTestSupport.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "fakes/TestPlatform.h"

#include <gtest/gtest.h>

namespace verbalux {
namespace {

using namespace officetest;
using namespace fakes;

TEST(ListenFromLine, CapturedRowsPlayAgainFromTheCaretsLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    DocConversion conversion(dir.path(), QStringLiteral("seduta"), ShortMeeting());
    conversion.wait();
    const QString mp3 = dir.filePath(QStringLiteral("seduta.mp3"));
    QFile(mp3).open(QIODevice::WriteOnly);

    TestPlatform fake;
    fake.audioMedia[mp3] = {120000, 44100, 128, true};
    Platform platform = fake.make();
    const QString profile = dir.filePath(QStringLiteral("profile"));
    platform.createWordApplication = [profile]() -> std::unique_ptr<WordApplication> {
        OfficeOptions options;
        options.headless = true;
        options.profileDir = profile;
        return std::make_unique<OfficeWordApplication>(options);
    };
    ProgramWindows w = CreateWindows(std::move(platform));
    TfrmMain& m = *w.frmMain;
    m.Prefs.reactionMs = 300;

    m.ImpostaFileAttuale(mp3);
    ASSERT_NE(m.WordApp, nullptr) << fake.dialogs.texts().join("|").toStdString();
    pump();
    m.btnPlayClick();
    for (int row = 0; row < 2; ++row) {
        fake.audio->advance(1000);
        const qsizetype before = m.syncRows().size();
        m.BtnSincClick();
        ASSERT_TRUE(pumpUntil([&] { return m.syncRows().size() > before; }));
        pump();
    }
    const QList<SyncRecord> rows = m.syncRows().records();
    // The reaction time came off each captured position.
    EXPECT_EQ(rows, (QList<SyncRecord>{{700, 40, 80}, {1700, 81, 111}}));

    struct Case {
        int32_t caret;
        int64_t expected;
    };
    const Case cases[] = {{60, 700}, {95, 1700}, {120, 1700}};
    for (const Case& c : cases) {
        m.btnStopClick();
        m.WordApp->setSelectionStart(c.caret);
        m.WordApp->setSelectionEnd(c.caret);
        pump();
        m.view().mnuAscoltaDallaRiga->trigger();
        EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmPlaying) << c.caret;
        EXPECT_EQ(fake.audio->position(), c.expected) << c.caret;
        EXPECT_EQ(m.WordApp->selectionStart(), c.caret) << "the caret stays on its line";
    }
    EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.texts().join("|").toStdString();

    // On the first line, before every synced one: nothing plays from there.
    m.WordApp->setSelectionStart(5);
    m.WordApp->setSelectionEnd(5);
    pump();
    const int64_t at = fake.audio->position();
    m.view().mnuAscoltaDallaRiga->trigger();
    EXPECT_EQ(fake.audio->position(), at);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].caption, QStringLiteral("Verbalux - Ascolta dalla Riga"));
    m.ChiudeTutto();
}

} // namespace
} // namespace verbalux
