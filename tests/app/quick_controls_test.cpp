// The quick controls on fakes: speed, jumps, the step back on resume, the
// reaction time of a capture, listening from a line, the settings window and
// the global keys.

#include "AppFixture.h"
#include "codec/Records.h"
#include "settings/QuickControls.h"
#include "windows/UnitImpostazioni.h"

#include <QKeySequenceEdit>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTest>
#include <QToolButton>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

// Fixture for the quick controls. openWithDocument opens a 60 s recording with a linked document.
// key() drives the fake global hotkeys. fileRows() reads back the sync file as plain text.
class Quick : public AppFixture {
protected:
    // State of the fake word processor from the last open. It stays null when no document was
    // linked, so key() flushes only when there is one.
    WordState* word = nullptr;

    // An audio recording of 60 s (or a 60 s video) with its document linked.
    TfrmMain& openWithDocument(const QString& media = QStringLiteral("seduta.mp3")) {
        // Audio lengths are in milliseconds. Video lengths are in 100 ns units, so 600'000'000 is
        // also 60 s.
        if (media.endsWith(".mp3"))
            audio(media, {60000, 44100, 128, true});
        else
            video(media, 600'000'000LL);
        // A .doc with the media's base name is what makes the open link a document; for example,
        // "seduta.avi" gets "seduta.doc".
        writePlain(QFileInfo(media).completeBaseName() + ".doc", "");
        fake.documentText = kCaptureDocument;
        // Reuses a running main window when there is one, so a second open after ChiudeTutto stays
        // in the same program.
        TfrmMain& m = w.frmMain ? main() : start();
        m.ImpostaFileAttuale(path(media));
        word = fake.word();
        if (word)
            FakeWord::flushKeys(*word);
        return m;
    }
    // press fails for a combination that was never grabbed, and the EXPECT names it. Pending
    // keystrokes are then flushed on the fake word processor.
    void key(const char* combination) {
        ASSERT_NE(fake.hotKeys, nullptr);
        EXPECT_TRUE(fake.hotKeys->press(QString::fromLatin1(combination))) << combination;
        if (word)
            FakeWord::flushKeys(*word);
    }
    // Reads the rows stored at SyncFilePath and unscrambles each one with kSyncFileKey, giving
    // text such as "1500,=7,=26".
    QList<QByteArray> fileRows() {
        QList<QByteArray> lines;
        LeggeListaDaMemo(lines, main().WS.SyncFilePath);
        QList<QByteArray> plain;
        for (const QByteArray& l : lines)
            plain << UnscrambleLine(l, kSyncFileKey);
        return plain;
    }
};

} // namespace

// Speeds are in tenths, kept within 5..20: 10+1 gives 11, and 20+1 stays 20. SpeedText writes
// tenths with a decimal comma and a multiplication sign, so 15 becomes "1,5×". ShiftWithin keeps
// the result between 0 and the length: 3000-5000 gives 0, and 58000+5000 gives 60000.
TEST(QuickControls, Arithmetic) {
    EXPECT_EQ(StepSpeed(10, 1), 11);
    EXPECT_EQ(StepSpeed(20, 1), 20);
    EXPECT_EQ(StepSpeed(5, -1), 5);
    EXPECT_EQ(SpeedText(15), QStringLiteral("1,5\u00D7"));
    EXPECT_EQ(SpeedText(5), QStringLiteral("0,5\u00D7"));
    struct Shift {
        int64_t position, delta, length, expected;
    };
    const Shift shifts[] = {
        {12000, -5000, 60000, 7000},
        {3000, -5000, 60000, 0},
        {58000, 5000, 60000, 60000},
        {58000, 5000, 0, 63000}, // length unknown: no upper limit
    };
    for (const Shift& s : shifts)
        EXPECT_EQ(ShiftWithin(s.position, s.delta, s.length), s.expected) << s.position;
}

// The answer is an index into rows, not a document position. A caret before the first span gives
// nullopt, and so does an empty list.
TEST(QuickControls, RowForCaret) {
    // Rows as captured, not in document order: a line captured again later wins.
    const QList<SyncRecord> rows{{1500, 7, 26}, {3500, 28, 40}, {9000, 44, 58}, {4000, 28, 40}};
    struct Case {
        int64_t caret;
        std::optional<qsizetype> row;
    };
    // Caret 42 falls between spans 28..40 and 44..58. The nearest span before it is 28..40, whose
    // latest capture is row 3.
    const Case cases[] = {
        {7, 0},
        {20, 0},
        {26, 0}, // within the first row's span
        {27, 0}, // the empty line after it: nearest before
        {30, 3}, // a span captured twice: the later row
        {42, 3},
        {58, 2},
        {100, 2}, // after the last span
        {0, std::nullopt},
        {6, std::nullopt}, // before every row
    };
    for (const Case& c : cases)
        EXPECT_EQ(RowForCaret(rows, c.caret), c.row) << "caret " << c.caret;
    EXPECT_EQ(RowForCaret({}, 10), std::nullopt);
}

// Starting from 1.0, five faster steps give 1.5 and show the label. Ten more would reach 2.5, but
// the speed is capped at 2.0. Twenty slower steps stop at 0.5. Five faster steps from there give
// 1.0, which hides the label again. Audio and video rates move together.
TEST_F(Quick, SpeedStepsShowOnTheBarAndReachPlayerAndGraph) {
    TfrmMain& m = openWithDocument();
    EXPECT_TRUE(m.view().LabelVelocita->isHidden());
    for (int i = 0; i < 5; ++i)
        key("Ctrl+Alt+V");
    EXPECT_EQ(fake.audio->rate(), 1.5);
    EXPECT_EQ(fake.video->rate(), 1.5);
    EXPECT_FALSE(m.view().LabelVelocita->isHidden());
    EXPECT_EQ(m.view().LabelVelocita->text(), QStringLiteral("1,5\u00D7"));
    for (int i = 0; i < 10; ++i)
        m.view().mnuPiuVeloce->trigger();
    EXPECT_EQ(fake.audio->rate(), 2.0);
    for (int i = 0; i < 20; ++i)
        key("Ctrl+Alt+R");
    EXPECT_EQ(fake.audio->rate(), 0.5);
    EXPECT_EQ(m.view().LabelVelocita->text(), QStringLiteral("0,5\u00D7"));
    for (int i = 0; i < 5; ++i)
        m.view().mnuPiuVeloce->trigger();
    EXPECT_EQ(fake.audio->rate(), 1.0);
    EXPECT_TRUE(m.view().LabelVelocita->isHidden());
}

// The default jump is 5 s, clamped to the 60 s recording. For example, 12000-5000 gives 7000, 3000
// gives 0, and 58000+5000 gives 60000. The slider follows each jump.
TEST_F(Quick, JumpsMoveThePlaybackAndTheSliderWithinTheRecording) {
    TfrmMain& m = openWithDocument();
    EXPECT_EQ(m.view().mnuIndietro->text(), QStringLiteral("Indietro di 5 Secondi"));
    EXPECT_EQ(m.view().mnuAvanti->text(), QStringLiteral("Avanti di 5 Secondi"));
    m.btnPlayClick();
    // The caret is taken after play starts, so that only the jumps could move it.
    const int32_t caret = word->selStart;
    struct Case {
        int64_t at;
        const char* key;
        int64_t expected;
    };
    const Case cases[] = {
        {12000, "Ctrl+Alt+I", 7000},
        {3000, "Ctrl+Alt+I", 0},
        {20000, "Ctrl+Alt+A", 25000},
        {58000, "Ctrl+Alt+A", 60000},
    };
    for (const Case& c : cases) {
        fake.audio->setPosition(c.at);
        key(c.key);
        EXPECT_EQ(fake.audio->position(), c.expected) << c.at << " " << c.key;
        EXPECT_EQ(m.view().SliderPosition->value(), c.expected);
    }
    // A jump is no slider event: the caret stays where the user left it.
    EXPECT_EQ(word->selStart, caret);
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmPlaying);
}

// For each case, playback runs 0→10000 ms, pauses, and resumes from the named button. With 0 s set
// it resumes at 10000. With 3 s it resumes at 7000 from either button. With 15 s the result is
// clamped to 0.
TEST_F(Quick, ResumeStepsBackOnlyWhenSet) {
    TfrmMain& m = openWithDocument();
    struct Case {
        int seconds;
        // A pointer to a BarView member selects which button resumes, btnPlay or btnPause, with
        // one table.
        QToolButton* BarView::*resume;
        int64_t expected;
    };
    const Case cases[] = {
        {0, &BarView::btnPlay, 10000},
        {3, &BarView::btnPlay, 7000},
        {3, &BarView::btnPause, 7000},
        {15, &BarView::btnPause, 0},
    };
    for (const Case& c : cases) {
        m.Prefs.resumeBackSeconds = c.seconds;
        // Stopping first rewinds to 0, so every case measures from the same start.
        m.btnStopClick();
        QTest::mouseClick(m.view().btnPlay, Qt::LeftButton);
        fake.audio->advance(10000);
        QTest::mouseClick(m.view().btnPause, Qt::LeftButton);
        ASSERT_EQ(fake.audio->mode(), TPlayerMode::plmPaused);
        QTest::mouseClick(m.view().*c.resume, Qt::LeftButton);
        EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmPlaying);
        EXPECT_EQ(fake.audio->position(), c.expected) << c.seconds;
    }
}

// Video positions are in 100 ns units while the slider is in ms. After 20 s of play, a 5 s jump
// back gives 150'000'000 units, which is 15000 on the slider. Resuming 2 s earlier gives
// 130'000'000.
TEST_F(Quick, VideoJumpsAndResumesInItsOwnUnits) {
    TfrmMain& m = openWithDocument(QStringLiteral("seduta.avi"));
    m.Prefs.resumeBackSeconds = 2;
    m.btnPlayClick();
    fake.video->advance(200'000'000); // 20 s
    key("Ctrl+Alt+I");
    EXPECT_EQ(fake.video->currentPosition(), 150'000'000);
    EXPECT_EQ(m.view().SliderPosition->value(), 15000);
    key("Ctrl+Alt+P"); // pauses
    EXPECT_EQ(fake.video->state(), GraphState::Paused);
    key("Ctrl+Alt+P"); // resumes two seconds earlier
    EXPECT_EQ(fake.video->state(), GraphState::Running);
    EXPECT_EQ(fake.video->currentPosition(), 130'000'000);
}

// The stored time is the played position minus reactionMs, clamped at 0. For audio, 1500-300 gives
// 1200. For video, 300 ms is 3'000'000 units, so 15'000'000 gives 12'000'000. A reaction longer
// than the play time gives 0.
TEST_F(Quick, ReactionTimeIsTakenFromTheCapturedPosition) {
    struct Case {
        const char* media;
        int reactionMs;
        int64_t playedUnits; // ms for audio, 100 ns for video
        QByteArray row;
    };
    const Case cases[] = {
        {"a.mp3", 0, 1500, "1500,=7,=26"},       {"b.mp3", 300, 1500, "1200,=7,=26"},
        {"c.mp3", 2000, 1500, "0,=7,=26"},       {"d.avi", 300, 15'000'000, "12000000,=7,=26"},
        {"e.avi", 2000, 15'000'000, "0,=7,=26"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.media);
        w.reset(); // a fresh program: the same line is never captured twice in a row
        TfrmMain& m = openWithDocument(QString::fromLatin1(c.media));
        m.Prefs.reactionMs = c.reactionMs;
        m.btnPlayClick();
        // MediaKind decides which fake player advances, so each case moves the one actually
        // playing.
        if (m.WS.MediaKind == kSoloAudio)
            fake.audio->advance(c.playedUnits);
        else
            fake.video->advance(c.playedUnits);
        key("Ctrl+Alt+S"); // the same as pressing "Sincronizza"
        EXPECT_EQ(fileRows(), QList<QByteArray>{c.row});
    }
}

// With rows at 7..26 and 44..58: caret 10 lies inside the first row, and caret 30 falls after it,
// so both start at 1500. Carets 50 and 58 start at 9000. The caret is checked afterwards to prove
// playback did not move it.
TEST_F(Quick, ListenFromTheLineUnderTheCaret) {
    writeSync(QStringLiteral("seduta.saw"), {"1500,=7,=26", "9000,=44,=58"});
    TfrmMain& m = openWithDocument();
    struct Case {
        int32_t caret;
        int64_t expected;
    };
    const Case cases[] = {{10, 1500}, {30, 1500}, {50, 9000}, {58, 9000}};
    for (const Case& c : cases) {
        m.btnStopClick();
        word->selStart = word->selEnd = c.caret;
        key("Ctrl+Alt+G");
        EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmPlaying) << c.caret;
        EXPECT_EQ(fake.audio->position(), c.expected) << c.caret;
        EXPECT_EQ(m.view().SliderPosition->value(), c.expected);
        EXPECT_EQ(word->selStart, c.caret) << "the caret stays on its line";
    }
    EXPECT_TRUE(fake.dialogs.messages.empty());

    // A row captured now counts as well, paused playback resumes from it.
    fake.audio->setPosition(19000);
    fake.audio->advance(1000);
    word->selStart = word->selEnd = 28;
    key("Ctrl+Alt+S");
    fake.audio->advance(1000);
    m.btnPauseClick();
    word->selStart = word->selEnd = 35;
    m.view().mnuAscoltaDallaRiga->trigger();
    EXPECT_EQ(fake.audio->position(), 20000);
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmPlaying);

    // Before the first synced line: nothing happens, and the user is told why.
    word->selStart = word->selEnd = 2;
    // Caret 2 lies before every synced span, so the position stays at 20000 and exactly one
    // message explains why.
    key("Ctrl+Alt+G");
    EXPECT_EQ(fake.audio->position(), 20000);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_TRUE(fake.dialogs.messages[0].text.startsWith(
        QStringLiteral("Nessuna riga sincronizzata prima del cursore")));
    EXPECT_EQ(fake.dialogs.messages[0].caption, QStringLiteral("Verbalux - Ascolta dalla Riga"));

    // Another recording without rows of its own: the last one's rows do not count.
    m.ChiudeTutto();
    openWithDocument(QStringLiteral("altra.mp3"));
    word->selStart = word->selEnd = 50;
    key("Ctrl+Alt+G");
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmReady);
    EXPECT_EQ(fake.dialogs.messages.size(), 2u);
}

TEST_F(Quick, ListenFromALineOfAVideo) {
    writeSync(QStringLiteral("seduta.svw"), {"150000000,=28,=40"});
    TfrmMain& m = openWithDocument(QStringLiteral("seduta.avi"));
    word->selStart = word->selEnd = 33;
    m.view().mnuAscoltaDallaRiga->trigger();
    EXPECT_EQ(fake.video->state(), GraphState::Running);
    EXPECT_EQ(fake.video->currentPosition(), 150'000'000);
    EXPECT_EQ(m.view().SliderPosition->value(), 15000);
}

// Start-up grabs one key per quick command, and exit gives them all back; the fake's hotKeys
// pointer then becomes null.
TEST_F(Quick, GlobalKeysAreGrabbedAtStartAndGivenBackAtClose) {
    TfrmMain& m = start();
    ASSERT_NE(fake.hotKeys, nullptr);
    EXPECT_EQ(fake.hotKeys->grabbed.size(), size_t(kQuickCommandCount));
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_EQ(m.view().mnuPiuVeloce->shortcut(), QKeySequence(QStringLiteral("Ctrl+Alt+V")));
    // Without a document "Sincronizza" is off: its key does nothing either.
    key("Ctrl+Alt+S");
    EXPECT_FALSE(m.WS.Capture.requested);
    m.mnuEsceClick();
    EXPECT_EQ(fake.hotKeys, nullptr);
}

// Two combinations are held elsewhere, so two fewer are grabbed. A single warning lists each one
// with its command's name.
TEST_F(Quick, KeysHeldByAnotherProgramAreNamed) {
    fake.takenKeys = {QStringLiteral("Ctrl+Alt+S"), QStringLiteral("Ctrl+Alt+G")};
    start();
    EXPECT_EQ(fake.hotKeys->grabbed.size(), size_t(kQuickCommandCount - 2));
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    const ShownMessage& shown = fake.dialogs.messages[0];
    EXPECT_EQ(shown.caption, QStringLiteral("Verbalux - Tasti Rapidi"));
    EXPECT_EQ(shown.icon, MsgIcon::Warning);
    for (const char* part : {"Ctrl+Alt+S (\"Sincronizza\"): già usato da un altro programma.",
                             "Ctrl+Alt+G (\"Ascolta dalla Riga\"): già usato"})
        EXPECT_TRUE(shown.text.contains(QString::fromUtf8(part))) << shown.text.toStdString();
}

// onModal runs in place of the modal loop and returns the dialog's result. The grabs are checked
// to be released while the window is open, so typed combinations reach the key editor instead of
// the global handler.
TEST_F(Quick, SettingsWindowEditsKeepsAndAppliesTheSettings) {
    fake.settingsPath = path(QStringLiteral("config/verbalux.conf"));
    TfrmMain& m = start();
    FakeHotKeys* keys = fake.hotKeys;
    bool grabsReleasedWhileOpen = false;
    fake.dialogs.onModal = [&](QDialog* d) {
        auto* window = static_cast<TfrmImpostazioni*>(d);
        grabsReleasedWhileOpen = keys->grabbed.empty();
        EXPECT_EQ(window->spinSalto->value(), 5);
        EXPECT_EQ(window->spinRipresa->text(), QStringLiteral("no"));
        window->show();
        // Typed as a user would: numbers into the boxes, a key into an editor.
        auto type = [](QSpinBox* box, const char* text) {
            box->selectAll();
            QTest::keyClicks(box, QString::fromLatin1(text));
        };
        type(window->spinSalto, "10");
        type(window->spinRipresa, "2");
        type(window->spinReazione, "250");
        QKeySequenceEdit* sync = window->editTasti[size_t(QuickCommand::Sincronizza)];
        sync->setFocus();
        QTest::keyClick(sync, Qt::Key_P, Qt::ControlModifier | Qt::AltModifier);
        // Ctrl+Alt+P is already "Play/Pausa": the window says so and stays open.
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->LabelErrore->isHidden());
        EXPECT_TRUE(window->LabelErrore->text().contains(QStringLiteral("Play/Pausa")))
            << window->LabelErrore->text().toStdString();
        sync->clear();
        QTest::keyClick(sync, Qt::Key_K, Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier);
        QTest::mouseClick(window->btnOk, Qt::LeftButton);
        EXPECT_FALSE(window->isVisible());
        return window->result();
    };
    m.view().mnuImpostazioni->trigger();
    EXPECT_TRUE(grabsReleasedWhileOpen);
    // The accepted values are applied at once: the jump, the resume step, the reaction, the menu
    // caption, and the regrabbed key at the Sincronizza index.
    EXPECT_EQ(m.Prefs.jumpSeconds, 10);
    EXPECT_EQ(m.Prefs.resumeBackSeconds, 2);
    EXPECT_EQ(m.Prefs.reactionMs, 250);
    EXPECT_EQ(m.view().mnuIndietro->text(), QStringLiteral("Indietro di 10 Secondi"));
    EXPECT_EQ(keys->grabbed.at(int(QuickCommand::Sincronizza)),
              QKeySequence(QStringLiteral("Ctrl+Alt+Shift+K")));
    EXPECT_EQ(keys->grabbed.size(), size_t(kQuickCommandCount));
    EXPECT_TRUE(fake.dialogs.messages.empty());

    // Kept for the next run.
    const Preferences saved = LoadPreferences(fake.settingsPath);
    EXPECT_EQ(saved, m.Prefs);
    EXPECT_EQ(QSettings(fake.settingsPath, QSettings::IniFormat).value("tasti/sincronizza"),
              QStringLiteral("Ctrl+Alt+Shift+K"));

    // Cancelled, nothing changes; the keys are grabbed again.
    fake.dialogs.onModal = [&](QDialog* d) {
        auto* window = static_cast<TfrmImpostazioni*>(d);
        window->show();
        QTest::mouseClick(window->btnPredefiniti, Qt::LeftButton);
        EXPECT_EQ(window->spinSalto->value(), 5);
        QTest::mouseClick(window->btnAnnulla, Qt::LeftButton);
        return window->result();
    };
    m.view().mnuImpostazioni->trigger();
    EXPECT_EQ(m.Prefs, saved);
    EXPECT_EQ(keys->grabbed.size(), size_t(kQuickCommandCount));
}

// A missing file and an empty path both give the defaults. Inside a file each value is checked on
// its own: 0 is out of range and keeps 5, "tre" is not a number and keeps 0, and 400 is taken. An
// empty string clears only Avanti's key, leaving Indietro at its default.
TEST(Preferences, MissingOrBrokenValuesKeepTheirDefaults) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("verbalux.conf"));
    EXPECT_EQ(LoadPreferences(file), Preferences());
    EXPECT_EQ(LoadPreferences(QString()), Preferences());
    {
        QSettings s(file, QSettings::IniFormat);
        s.setValue("riproduzione/salto", 0); // out of range
        s.setValue("riproduzione/ripresaIndietro", "tre");
        s.setValue("sincronizzazione/reazioneMs", 400);
        s.setValue("tasti/avanti", QString()); // no key for "Avanti"
    }
    const Preferences p = LoadPreferences(file);
    EXPECT_EQ(p.jumpSeconds, 5);
    EXPECT_EQ(p.resumeBackSeconds, 0);
    EXPECT_EQ(p.reactionMs, 400);
    EXPECT_TRUE(p.key(QuickCommand::Avanti).isEmpty());
    EXPECT_EQ(p.key(QuickCommand::Indietro), QKeySequence(QStringLiteral("Ctrl+Alt+I")));
    // The defaults pass their own check; a plain letter does not.
    EXPECT_TRUE(CheckKeys(Preferences()).isEmpty());
    Preferences plain;
    plain.keys[0] = QKeySequence(QStringLiteral("S"));
    EXPECT_TRUE(CheckKeys(plain).contains(QStringLiteral("Ctrl o Alt")));
}
