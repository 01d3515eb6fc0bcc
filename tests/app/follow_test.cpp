// "Segui il Testo" on fakes: the line heard is selected in the word processor
// once per change of line, through playback, jumps, speed changes and video,
// and nothing in the document changes.

#include "AppFixture.h"
#include "codec/Records.h"
#include "windows/UnitShape.h"

#include <QAction>
#include <QPushButton>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

class Follow : public AppFixture {
protected:
    WordState* word = nullptr;

    TfrmMain& open(const QString& media, const QList<QByteArray>& rows) {
        const bool isAudio = media.endsWith(".mp3");
        if (isAudio)
            audio(media, {60000, 44100, 128, true});
        else
            video(media, 600'000'000LL);
        writePlain(QFileInfo(media).completeBaseName() + ".doc", "");
        writeSync(QFileInfo(media).completeBaseName() + (isAudio ? ".saw" : ".svw"), rows);
        fake.documentText = kCaptureDocument;
        TfrmMain& m = start();
        m.ImpostaFileAttuale(path(media));
        word = fake.word();
        EXPECT_NE(word, nullptr);
        FakeWord::flushKeys(*word);
        word->calls.clear();
        return m;
    }
    // The reports owed run; the selection afterwards.
    WordRange selection() {
        FakeWord::flushKeys(*word);
        return {word->selStart, word->selEnd};
    }
    qsizetype selects() const { return word->calls.count(QStringLiteral("selectRange")); }
};

} // namespace

TEST_F(Follow, AudioSelectsTheLineHeardOncePerLineThroughJumpsAndSpeed) {
    // Captured out of time order: the line at 5 s was synced after a jump back.
    TfrmMain& m =
        open(QStringLiteral("seduta.mp3"), {"1500,=7,=26", "9000,=44,=58", "5000,=28,=40"});
    ASSERT_NE(fake.hotKeys, nullptr);
    const auto highlights = word->highlights;
    // The indicator's report handling would otherwise collapse the selection.
    m.view().mnuVisIndicatoreCursoreTesto->trigger();
    EXPECT_TRUE(fake.hotKeys->press(QStringLiteral("Ctrl+Alt+E")));
    EXPECT_TRUE(m.view().mnuSeguiIlTesto->isChecked());

    m.btnPlayClick();
    fake.audio->advance(1000);
    EXPECT_EQ(selects(), 0) << "nothing heard before the first row";
    fake.audio->advance(1000);
    EXPECT_EQ(selection(), (WordRange{7, 26}));
    for (int i = 0; i < 80; ++i) // the band events within one line
        fake.audio->advance(25);
    EXPECT_EQ(selects(), 1);
    EXPECT_EQ(selection(), (WordRange{7, 26}));

    // 1.5×: the next line comes at its time all the same.
    for (int i = 0; i < 5; ++i)
        m.view().mnuPiuVeloce->trigger();
    fake.audio->advance(1100); // 5.1 s
    EXPECT_EQ(selection(), (WordRange{28, 40}));
    fake.audio->advance(4000); // 9.1 s
    EXPECT_EQ(selection(), (WordRange{44, 58}));
    EXPECT_EQ(selects(), 3);

    // A jump back of 5 s lands in the first line at once, without playing on.
    m.view().mnuIndietro->trigger();
    EXPECT_EQ(fake.audio->position(), 4100);
    EXPECT_EQ(selection(), (WordRange{7, 26}));
    EXPECT_EQ(selects(), 4);

    // Nothing changed in the document, no row was added, no command was sent.
    EXPECT_EQ(word->highlights, highlights);
    EXPECT_EQ(m.syncRows().size(), 3);
    EXPECT_FALSE(word->calls.contains(QStringLiteral("goToLineStart")));
    EXPECT_FALSE(word->calls.contains(QStringLiteral("bringToFront")));

    // Off: the selection stays where the user leaves it.
    EXPECT_TRUE(fake.hotKeys->press(QStringLiteral("Ctrl+Alt+E")));
    EXPECT_FALSE(m.view().mnuSeguiIlTesto->isChecked());
    fake.audio->advance(2000);
    EXPECT_EQ(selects(), 4);
}

TEST_F(Follow, VideoFollowsTheGraphsPositionAndARowCapturedMeanwhile) {
    TfrmMain& m = open(QStringLiteral("seduta.avi"), {"20000000,=7,=26"});
    m.view().mnuSeguiIlTesto->trigger();
    m.btnPlayClick();
    fake.video->advance(25'000'000);
    m.TimerVideoTimer();
    EXPECT_EQ(selection(), (WordRange{7, 26}));

    // A line synced while following becomes a line to follow.
    word->selStart = word->selEnd = 44;
    fake.video->advance(5'000'000); // 3 s
    m.view().BtnSinc->click();
    FakeWord::flushKeys(*word);
    ASSERT_EQ(m.syncRows().size(), 2);
    fake.video->advance(1'000'000);
    m.TimerVideoTimer();
    EXPECT_EQ(selection(), (WordRange{44, 58}));
    m.SeekToSliderValue(2500);
    EXPECT_EQ(selection(), (WordRange{7, 26}));
}
