// Play, pause, stop, the slider and the clocks, for audio and video, on fakes.

#include "AppFixture.h"
#include "widgets/ColumnListBox.h"
#include "widgets/LedMatrix.h"
#include "widgets/LedNumber.h"
#include "windows/UnitFileAudio.h"
#include "windows/UnitInterventi.h"
#include "windows/UnitVideoInterventi.h"

#include <QScrollBar>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <limits>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

// The value NextInterventionTime holds once the last intervention has been named. ChiParla needs a
// position strictly past the due time, so no position can pass the largest int64_t and nothing
// further is ever named.
constexpr int64_t kNoneDue = std::numeric_limits<int64_t>::max();

// Starts a fresh main window with a fake audio or video file open, then reads back what the user
// would see: which transport buttons are enabled, the time counters, and whether the media list is
// enabled.
class Transport : public AppFixture {
protected:
    // The first field is the length in milliseconds (it becomes the slider maximum) and the second
    // is the sample rate shown in EditHz. The last field is seekability:
    // UnseekableStreamMovesOnlyTheCounters passes false.
    TfrmMain& openAudio(FakeMedia media = {60000, 44100, 128, true}) {
        const QString mp3 = audio("s.mp3", media);
        TfrmMain& m = start();
        m.ImpostaFileAttuale(mp3);
        return m;
    }
    // The length is in graph units, 10,000 to a millisecond, so 100,000,000 is a 10,000 ms video
    // and 12,345,678 reads as 1234 ms.
    TfrmMain& openVideo(int64_t length = 100'000'000) {
        const QString avi = video("v.avi", length);
        TfrmMain& m = start();
        m.ImpostaFileAttuale(avi);
        return m;
    }
    // Which of Play, File, Stop, Pause are enabled, and the pause hint.
    QString buttons() {
        // Builds four 0/1 flags for Play, File, Stop and Pause in that order, then a space and
        // Pause's tooltip. For example, "0011 Pausa" means playing, and "1011 Riprende" means
        // paused.
        TfrmMain& m = main();
        QString s;
        for (QToolButton* b :
             {m.view().btnPlay, m.view().btnFile, m.view().btnStop, m.view().btnPause})
            s += b->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return s + QLatin1Char(' ') + m.view().btnPause->toolTip();
    }
    // Rebuilds milliseconds from the hours, minutes, seconds and fraction counters. For example,
    // 0, 0, 1 and 234 give ((0·60+0)·60+1)·1000+234 = 1234.
    int ms() {
        TfrmMain& m = main();
        return ((m.view().VrNumTraHH->value() * 60 + m.view().VrNumTraMM->value()) * 60 +
                m.view().VrNumTraSS->value()) *
                   1000 +
               m.view().VrNumTraFS->value();
    }
    // Tests set this list's state first, so a later check shows whether the transport itself
    // enabled or disabled it.
    bool mediaListEnabled() { return w.frmFileAudio->ListBoxFile->isEnabled(); }
};

} // namespace

// Walks the audio player through ready, playing, paused, playing again and stopped. At each step
// it checks the player mode, the buttons, the media list and MediaOpen.
TEST_F(Transport, AudioStateTable) {
    TfrmMain& m = openAudio();
    FakeAudioPlayer& p = *fake.audio;
    // The list is enabled beforehand so that the false after Play proves that Play disabled it.
    w.frmFileAudio->ListBoxFile->setEnabled(true);

    m.btnPlayClick(); // from ready
    EXPECT_EQ(p.mode(), TPlayerMode::plmPlaying);
    EXPECT_EQ(buttons(), QStringLiteral("0011 Pausa"));
    EXPECT_FALSE(mediaListEnabled());
    EXPECT_TRUE(m.WS.MediaOpen);

    m.btnPlayClick(); // while playing: nothing
    EXPECT_EQ(p.mode(), TPlayerMode::plmPlaying);

    p.advance(1500);
    EXPECT_EQ(m.view().SliderPosition->value(), 1500);
    EXPECT_EQ(ms(), 1500);

    m.btnPauseClick();
    EXPECT_EQ(p.mode(), TPlayerMode::plmPaused);
    EXPECT_EQ(buttons(), QStringLiteral("1011 Riprende"));
    // Pause is a toggle: pressed while paused it resumes. Play stays enabled in both paused
    // states, unlike while playing.
    m.btnPauseClick(); // pause again resumes, Play stays enabled
    EXPECT_EQ(p.mode(), TPlayerMode::plmPlaying);
    EXPECT_EQ(buttons(), QStringLiteral("1011 Pausa"));
    m.btnPauseClick();
    m.btnPlayClick(); // play while paused resumes
    EXPECT_EQ(p.mode(), TPlayerMode::plmPlaying);
    EXPECT_EQ(buttons(), QStringLiteral("0011 Pausa"));

    m.btnStopClick();
    EXPECT_EQ(p.mode(), TPlayerMode::plmStopped);
    EXPECT_EQ(buttons(), QStringLiteral("1100 Pausa"));
    EXPECT_EQ(m.view().SliderPosition->value(), 0);
    EXPECT_EQ(ms(), 0);
    EXPECT_TRUE(mediaListEnabled());
    EXPECT_FALSE(m.WS.MediaOpen);

    // After a stop Play starts at 0 even if the slider moved meanwhile.
    int pos = 3000;
    m.SliderPositionScroll(TScrollCode::scEndScroll, pos);
    m.btnPlayClick();
    EXPECT_EQ(p.position(), 0);
}

// On a just-opened file, Pause leaves the player in plmReady but already shows the resume hint. A
// slider release before the first Play sets where Play starts: 2500 here.
TEST_F(Transport, PauseOnAJustOpenedFileAndSliderBeforeFirstPlay) {
    TfrmMain& m = openAudio();
    m.btnPauseClick();
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmReady);
    EXPECT_EQ(buttons().right(8), QStringLiteral("Riprende"));
    EXPECT_TRUE(m.view().btnPlay->isEnabled());

    int pos = 2500;
    m.SliderPositionScroll(TScrollCode::scEndScroll, pos);
    m.btnPlayClick();
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmPlaying);
    EXPECT_EQ(fake.audio->position(), 2500); // where the slider put it
}

TEST_F(Transport, SliderDragMovesCountersAndSeeksOnceAtTheEnd) {
    TfrmMain& m = openAudio();
    m.btnPlayClick();
    // Cleared after Play so that only the seeks caused by the slider steps are counted.
    fake.audio->calls.clear();
    struct Step {
        TScrollCode code;
        int pos;
        bool tracking;
    };
    // Track, line and page codes keep SliderTracking set, while Position and EndScroll clear it.
    // Every step moves the counters to its position, yet only the final release issues a single
    // setPosition 4200.
    const Step steps[] = {
        {TScrollCode::scTrack, 1000, true},     {TScrollCode::scTrack, 4000, true},
        {TScrollCode::scLineDown, 4001, true},  {TScrollCode::scPageUp, 4000, true},
        {TScrollCode::scPosition, 4200, false}, {TScrollCode::scEndScroll, 4200, false},
    };
    for (const Step& s : steps) {
        int pos = s.pos;
        m.SliderPositionScroll(s.code, pos);
        EXPECT_EQ(m.WS.SliderTracking, s.tracking);
        EXPECT_EQ(ms(), s.pos);
    }
    EXPECT_EQ(fake.audio->calls, QStringList{QStringLiteral("setPosition 4200")});
    EXPECT_EQ(fake.audio->position(), 4200);

    // While dragging the clock leaves the slider alone.
    int pos = 100;
    m.SliderPositionScroll(TScrollCode::scTrack, pos);
    m.view().SliderPosition->setValue(100);
    fake.audio->advance(25);
    EXPECT_EQ(m.view().SliderPosition->value(), 100);
}

// For a stream that cannot seek, the release and MySliderPositionScroll still move the counters to
// 7000, but the player stays at 0 and no setPosition call is made.
TEST_F(Transport, UnseekableStreamMovesOnlyTheCounters) {
    TfrmMain& m = openAudio({60000, 44100, 128, false});
    int pos = 5000;
    m.SliderPositionScroll(TScrollCode::scEndScroll, pos);
    m.MySliderPositionScroll(7000);
    EXPECT_EQ(ms(), 7000);
    EXPECT_EQ(fake.audio->position(), 0);
    EXPECT_FALSE(fake.audio->calls.filter("setPosition").size());
}

// A 83,456 ms file at 32,000 Hz ends. The player is reopened in plmReady with the slider at 0 and
// its maximum at the length, while the counters show the full length. The media list stays
// disabled and MediaOpen is cleared.
TEST_F(Transport, EndOfAudioReopensAtTheStart) {
    TfrmMain& m = openAudio({83456, 32000, 96, true});
    w.frmFileAudio->ListBoxFile->setEnabled(true);
    m.btnPlayClick();
    fake.audio->advance(80000);
    fake.audio->finish();
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmReady);
    EXPECT_EQ(m.view().SliderPosition->value(), 0);
    EXPECT_EQ(m.view().SliderPosition->maximum(), 83456);
    EXPECT_EQ(ms(), 83456); // the counters show the length
    EXPECT_EQ(m.view().EditHz->value(), 32000);
    EXPECT_EQ(buttons(), QStringLiteral("1100 Pausa"));
    EXPECT_FALSE(mediaListEnabled());
    EXPECT_FALSE(m.WS.MediaOpen);
    m.btnPlayClick();
    EXPECT_EQ(fake.audio->position(), 0);

    // A file that cannot be reopened leaves the player closed.
    fake.audioMedia.clear();
    fake.audio->finish();
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmStandby);
    EXPECT_TRUE(m.view().btnPlay->isEnabled());
}

// Losing the sound output gives exactly one warning dialog and leaves the transport running. The
// counters go from 5000 to 6000 ms, and getting the output back adds no second message.
TEST_F(Transport, ALostSoundOutputIsToldOnceAndPlaybackGoesOn) {
    TfrmMain& m = openAudio({83456, 44100, 128, true});
    m.btnPlayClick();
    fake.audio->advance(5000);
    fake.audio->loseOutput();
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_TRUE(fake.dialogs.messages[0].text.startsWith(
        QStringLiteral("Il server audio non risponde più.")));
    EXPECT_EQ(fake.dialogs.messages[0].icon, MsgIcon::Warning);
    // The transport is as it was, and the counters go on.
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmPlaying);
    EXPECT_EQ(buttons(), QStringLiteral("0011 Pausa"));
    fake.audio->advance(1000);
    EXPECT_EQ(ms(), 6000);
    // Back again: nothing more to say.
    fake.audio->loseOutput(false);
    EXPECT_EQ(fake.dialogs.messages.size(), 1u);
}

// Video counters advance only when TimerVideo fires, so the test calls TimerVideoTimer itself
// after moving the graph. Pause stops that timer and resume restarts it.
TEST_F(Transport, VideoStateTableAndCompletion) {
    TfrmMain& m = openVideo();
    FakeVideoGraph& g = *fake.video;
    // The list starts disabled so the true after completion shows that the end of the video
    // re-enabled it.
    w.frmFileAudio->ListBoxFile->setEnabled(false);

    m.btnPlayClick();
    EXPECT_EQ(g.state(), GraphState::Running);
    EXPECT_EQ(buttons(), QStringLiteral("0011 Pausa"));
    EXPECT_TRUE(m.TimerVideo->isActive());
    EXPECT_TRUE(m.WS.VideoRunning);

    g.advance(12'345'678);
    m.TimerVideoTimer();
    EXPECT_EQ(m.view().SliderPosition->value(), 1234);
    EXPECT_EQ(ms(), 1234);

    m.btnPauseClick();
    EXPECT_EQ(g.state(), GraphState::Paused);
    EXPECT_EQ(buttons(), QStringLiteral("1011 Riprende"));
    EXPECT_FALSE(m.TimerVideo->isActive());
    m.btnPauseClick();
    EXPECT_EQ(g.state(), GraphState::Running);
    EXPECT_EQ(buttons(), QStringLiteral("0011 Pausa"));

    // Seeking: a drag follows the thumb, the release seeks.
    int pos = 5000; // of 10,000 ms
    m.SliderPositionScroll(TScrollCode::scTrack, pos);
    EXPECT_EQ(ms(), 5000);
    EXPECT_EQ(g.currentPosition(), 12'345'678);
    m.SliderPositionScroll(TScrollCode::scEndScroll, pos);
    EXPECT_EQ(g.currentPosition(), 50'000'000);

    g.complete(); // the end of the video acts as Stop
    EXPECT_EQ(g.state(), GraphState::Stopped);
    EXPECT_EQ(buttons(), QStringLiteral("1100 Pausa"));
    EXPECT_EQ(m.view().SliderPosition->value(), 0);
    EXPECT_EQ(ms(), 0);
    EXPECT_FALSE(m.TimerVideo->isActive());
    EXPECT_TRUE(mediaListEnabled());
    EXPECT_FALSE(m.WS.VideoRunning);

    // While stopped, slider events seek nothing and leave the counters.
    pos = 7000;
    m.SliderPositionScroll(TScrollCode::scEndScroll, pos);
    EXPECT_EQ(ms(), 0);
}

// 5000 graph units is less than 1 ms, so the slider range is 0. Both the release and
// MySliderPositionScroll then skip setPositions entirely.
TEST_F(Transport, VideoSeekWithoutRangeDoesNothing) {
    TfrmMain& m = openVideo(5000); // shorter than a millisecond
    m.btnPlayClick();
    EXPECT_EQ(m.view().SliderPosition->maximum(), 0);
    int pos = 0;
    m.SliderPositionScroll(TScrollCode::scEndScroll, pos);
    m.MySliderPositionScroll(0);
    EXPECT_FALSE(fake.video->calls.filter("setPositions").size());
}

// The audio player receives the slider value unchanged, and WS.Volume keeps it too. The video
// graph receives the value times 100, capped at 10,000: 64 gives 6400, and both 100 and 255 give
// 10,000. Opening the video applies the current volume of 0.
TEST_F(Transport, Volume) {
    TfrmMain& m = openAudio();
    m.view().tbVolume->setValue(200);
    EXPECT_EQ(m.WS.Volume, 200);
    EXPECT_EQ(fake.audio->volume(), 200);
    m.view().tbVolume->setValue(0);
    EXPECT_EQ(fake.audio->volume(), 0);

    const QString avi = video("v.avi", 100'000'000);
    m.ImpostaFileAttuale(avi);
    EXPECT_EQ(fake.video->volumeSet, 0);
    struct Case {
        int volume, graph;
    };
    for (const Case& c : {Case{100, 10000}, Case{255, 10000}, Case{64, 6400}, Case{0, 0}}) {
        m.view().tbVolume->setValue(c.volume);
        EXPECT_EQ(fake.video->volumeSet, c.graph) << c.volume;
    }
}

// With nothing open, Play, Pause and Stop reach no player at all. Stop still re-enables the media
// list.
TEST_F(Transport, NothingOpenOnlyStopAndPlayAct) {
    TfrmMain& m = start();
    w.frmFileAudio->ListBoxFile->setEnabled(false);
    m.btnPlayClick();
    m.btnPauseClick();
    m.btnStopClick();
    EXPECT_TRUE(mediaListEnabled());
    EXPECT_TRUE(fake.audio->calls.isEmpty());
}

// When a sync file exists, opening the document puts the caret on the next line (11, after "prima
// riga\n"). The first slider event then sends it to 0 and records an empty highlight {0, 0}. Later
// events leave the caret where the user put it.
TEST_F(Transport, FirstSliderEventMovesTheCaretToTheStartOnce) {
    const QString mp3 = audio("s.mp3");
    writeSync("s.saw", {"1000,=5,=20"});
    writePlain("s.doc", "");
    fake.documentText = QStringLiteral("prima riga\nseconda riga\nterza");
    TfrmMain& m = start();
    m.ImpostaFileAttuale(mp3);
    WordState* word = fake.word();
    ASSERT_NE(word, nullptr);
    FakeWord::flushKeys(*word);
    EXPECT_EQ(word->selStart, 11);

    int pos = 100;
    m.SliderPositionScroll(TScrollCode::scTrack, pos);
    EXPECT_EQ(word->selStart, 0);
    EXPECT_EQ(m.WS.LastHighlight, (WordRange{0, 0}));
    word->selStart = word->selEnd = 5;
    m.MySliderPositionScroll(200);
    EXPECT_EQ(word->selStart, 5);

    // A sync file without a linked document moves nothing and fails nothing.
    m.DisconnectWord();
    m.WS.LastHighlight.reset();
    m.MySliderPositionScroll(300);
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

// ChiParla names an intervention only when T is strictly past NextInterventionTime, advancing one
// intervention per call during playback. While dragging, it walks from the start to the last
// intervention before T.
TEST_F(Transport, ChiParlaTable) {
    TfrmMain& m = openAudio();
    m.WS.InterventionTimes = {1000, 5000, 9000};
    m.WS.InterventionLabels = {"A 00:00:01", "B 00:00:05", "C 00:00:09"};
    m.WS.InterventionCount = 3;
    m.WS.InterventionsLoaded = true;
    auto reset = [&] {
        m.WS.NextInterventionIndex = 0;
        m.WS.NextInterventionTime = 1000;
        m.WS.SliderTracking = false;
        m.view().MatrixChiParla->setText(QStringLiteral("-"));
    };
    auto label = [&] { return m.view().MatrixChiParla->text(); };
    ColumnListBox* list = w.frmInterventi->ListBoxInterventi;
    for (int i = 0; i < 3; ++i)
        list->addRow(QStringLiteral("r;%1").arg(i));

    // Before the first due time, the label is cleared and no row is selected.
    reset();
    m.ChiParla(500);
    EXPECT_EQ(label(), QString());
    EXPECT_EQ(list->itemIndex(), -1);

    reset();
    m.ChiParla(1000); // equal: nothing
    EXPECT_EQ(label(), QStringLiteral("-"));
    m.ChiParla(1001);
    EXPECT_EQ(label(), QStringLiteral("A 00:00:01"));
    EXPECT_EQ(m.WS.NextInterventionTime, 5000);

    // Even with T = 9500, past all three times, each call names only the next speaker. After C,
    // NextInterventionTime becomes kNoneDue and further calls keep C.
    reset(); // one step per update, however far T lies
    const QString expected[] = {"A 00:00:01", "B 00:00:05", "C 00:00:09", "C 00:00:09"};
    for (const QString& e : expected) {
        m.ChiParla(9500);
        EXPECT_EQ(label(), e);
    }
    EXPECT_EQ(m.WS.NextInterventionTime, kNoneDue);
    EXPECT_EQ(list->itemIndex(), 2);

    // With T = 6000 while dragging, A and B are passed in one call. B is named, row 1 is selected,
    // and the next due entry is C at 9000.
    reset(); // dragging walks from the start
    m.WS.SliderTracking = true;
    m.ChiParla(6000);
    EXPECT_EQ(label(), QStringLiteral("B 00:00:05"));
    EXPECT_EQ(list->itemIndex(), 1);
    EXPECT_EQ(m.WS.NextInterventionIndex, 2);
    EXPECT_EQ(m.WS.NextInterventionTime, 9000);
    m.ChiParla(20000);
    EXPECT_EQ(label(), QStringLiteral("C 00:00:09"));
    EXPECT_EQ(m.WS.NextInterventionTime, kNoneDue);

    // Audio positions are scaled by the sample rate: 1 ms is 44,100 units.
    reset();
    m.WS.InterventionTimes = {44100, 88200, 132300};
    m.WS.NextInterventionTime = 44100;
    m.VisChiParla_Time(1);
    EXPECT_EQ(label(), QStringLiteral("-"));
    m.VisChiParla_Time(2);
    EXPECT_EQ(label(), QStringLiteral("A 00:00:01"));
}

// Jumps, list clicks, Stop and Play after a pause: the speaker named is the
// one speaking at the new position at once, and playback then steps on.
TEST_F(Transport, EverySeekNamesTheSpeakerAtTheNewPositionAtOnce) {
    // At a rate of 1000, 134,000 ms becomes 134,000,000, which is past the last time of
    // 120,000,000, so the fourth speaker is named.
    TfrmMain& m = openAudio({600000, 1000, 128, true});
    m.WS.InterventionsLoaded = true;
    // Audio times count samples: 1,000 a second here.
    m.WS.InterventionTimes = {1'000'000, 20'000'000, 60'000'000, 120'000'000};
    m.WS.InterventionLabels = {"Presidente 00:00:01", "Assessora Bianchi 00:00:20",
                               "Consigliere Verdi 00:01:00", "Presidente 00:02:00"};
    m.WS.SpeakerCursorStale = true;
    ColumnListBox* list = w.frmInterventi->ListBoxInterventi;
    for (int i = 0; i < 4; ++i)
        list->addRow(QStringLiteral("r;%1").arg(i));
    auto label = [&] { return m.view().MatrixChiParla->text(); };

    // With 30 s jumps from 134 s: one back gives 104 s (Verdi, 60–120 s), two more give 44 s
    // (Bianchi). Two forward return to 104 s. The 59 s release and 59.5 s resume both fall before
    // Verdi's 60 s.
    m.Prefs.jumpSeconds = 30;
    m.btnPlayClick();
    fake.audio->setPosition(134000);
    m.VisChiParla_Time(134000);
    EXPECT_EQ(label(), QStringLiteral("Presidente 00:02:00"));

    struct Case {
        const char* what;
        std::function<void()> act;
        const char* speaker;
        int row;
    };
    const Case cases[] = {
        {"jump back", [&] { m.view().mnuIndietro->trigger(); }, "Consigliere Verdi 00:01:00", 2},
        {"jump back again",
         [&] {
             m.view().mnuIndietro->trigger();
             m.view().mnuIndietro->trigger();
         },
         "Assessora Bianchi 00:00:20", 1},
        {"jump forward",
         [&] {
             m.view().mnuAvanti->trigger();
             m.view().mnuAvanti->trigger();
         },
         "Consigliere Verdi 00:01:00", 2},
        {"slider released", [&] { m.MySliderPositionScroll(59000); }, "Assessora Bianchi 00:00:20",
         1},
        {"pause and play",
         [&] {
             m.btnPauseClick();
             m.btnPlayClick();
             m.VisChiParla_Time(59500);
         },
         "Assessora Bianchi 00:00:20", 1},
        {"list row clicked",
         [&] {
             list->setItemIndex(3);
             w.frmInterventi->ListBoxInterventiClick();
         },
         "Presidente 00:02:00", 3},
        {"stop",
         [&] {
             // Stop returns to the start, so no one is named and no row is selected.
             m.btnStopClick();
             m.VisChiParla_Time(10);
         },
         "", -1},
    };
    for (const Case& c : cases) {
        c.act();
        EXPECT_EQ(label(), QString::fromUtf8(c.speaker)) << c.what;
        EXPECT_EQ(list->itemIndex(), c.row) << c.what;
    }

    // Playback on from there moves one intervention per update.
    m.btnPlayClick();
    m.VisChiParla_Time(25000);
    EXPECT_EQ(label(), QStringLiteral("Presidente 00:00:01"));
    m.VisChiParla_Time(200000);
    EXPECT_EQ(label(), QStringLiteral("Assessora Bianchi 00:00:20"));
}

// A click on a row of the audio interventions list seeks the slider and the player together to the
// position derived from the stored sample count at 44,100 Hz.
TEST_F(Transport, InterventionClicksSeek) {
    TfrmMain& m = openAudio({600000, 44100, 128, true});
    m.WS.InterventionsLoaded = true;
    m.WS.InterventionTimes = {441000};
    m.WS.InterventionLabels = {"A 00:00:00"};
    w.frmInterventi->ListBoxInterventi->addRow(QStringLiteral("A ;00:00:00"));
    w.frmInterventi->ListBoxInterventi->setItemIndex(0);
    w.frmInterventi->ListBoxInterventiClick();
    EXPECT_EQ(m.view().SliderPosition->value(), 11);
    EXPECT_EQ(fake.audio->position(), 11);

    // Without a loaded file a click does nothing.
    m.WS.InterventionsLoaded = false;
    m.view().SliderPosition->setValue(0);
    w.frmInterventi->ListBoxInterventiClick();
    EXPECT_EQ(m.view().SliderPosition->value(), 0);

    // Video intervention times are in graph units, so 50,000,000 puts the slider at 5000 ms and
    // sets the graph to exactly that time. The click goes through the video window's own list.
    const QString avi = video("v.avi", 600'000'000);
    m.ImpostaFileAttuale(avi);
    m.btnPlayClick();
    m.WS.InterventionsLoaded = true;
    m.WS.InterventionTimes = {50'000'000};
    w.frmVideoInterventi->ListBoxInterventi->addRow(QStringLiteral("B ;00:00:05"));
    w.frmVideoInterventi->ListBoxInterventi->setItemIndex(0);
    w.frmVideoInterventi->ListBoxInterventiClick();
    EXPECT_EQ(m.view().SliderPosition->value(), 5000);
    EXPECT_EQ(fake.video->currentPosition(), 50'000'000);
}
