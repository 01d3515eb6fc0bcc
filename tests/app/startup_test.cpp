// Start-up, the first activation, shutdown and the word-processor link, on fakes.

#include "app/Fpu.h"
#include "fakes/TestPlatform.h"
#include "widgets/ColumnListBox.h"
#include "widgets/LedMatrix.h"
#include "windows/UnitAbout.h"
#include "windows/UnitCtrlRowSync.h"
#include "windows/UnitFileAudio.h"
#include "windows/UnitInterventi.h"
#include "windows/UnitShape.h"
#include "windows/UnitVideoInterventi.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QSlider>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

// Builds the program straight from the fake platform, with no recording opened, so each test sees
// the state right after start-up. doc is a path in the temporary folder, which link() fills in.
class Startup : public ::testing::Test {
protected:
    TestPlatform fake;
    ProgramWindows w;
    QTemporaryDir dir;
    QString doc = dir.filePath(QStringLiteral("seduta.doc"));

    // Each call replaces the held windows with a freshly created set.
    TfrmMain& start() {
        w = CreateWindows(fake.make());
        return *w.frmMain;
    }
    // Links a document as opening a file with a companion document does.
    void link(TfrmMain& m) {
        // Creates an empty file so the document path exists before ConnectWord opens it.
        QFile(doc).open(QIODevice::WriteOnly);
        m.WS.DocumentPath = doc;
        m.ConnectWord();
    }
};

} // namespace

// Checks the work record, the docked bar, the captions, the open filter and the gauge images just
// after creation, with no message shown.
TEST_F(Startup, WorkRecordStartsAtItsDefaults) {
    TfrmMain& m = start();
    ASSERT_FALSE(m.terminated());
    EXPECT_TRUE(m.WS.MediaKind.isEmpty());
    EXPECT_EQ(m.WS.Volume, 127);
    EXPECT_EQ(m.view().tbVolume->value(), 127);
    EXPECT_TRUE(m.WS.PointerFree);
    EXPECT_EQ(m.WS.Capture.lastCaptured.start, 1);
    EXPECT_EQ(m.WS.Capture.lastCaptured.end, 1);
    EXPECT_EQ(m.WS.SelStart, 0);
    EXPECT_EQ(m.WS.SelEnd, 0);
    EXPECT_TRUE(m.WS.FirstActivation);
    EXPECT_FALSE(m.WS.UpgradeInProgress);
    EXPECT_FALSE(m.WS.MediaOpen);
    EXPECT_TRUE(m.syncRows().isEmpty());
    EXPECT_TRUE(m.WS.MediaFiles.isEmpty());
    EXPECT_EQ(m.WS.AudioPlayer, fake.audio);
    EXPECT_TRUE(fake.dialogs.messages.empty());

    // Docked at the bottom, 80 px high, movable to the top or bottom only.
    FakeAppBar* bar = fake.appBars.at(&m);
    EXPECT_EQ(bar->currentEdge, AppBarEdge::Bottom);
    EXPECT_EQ(bar->horzSize, 80);
    EXPECT_EQ(bar->edgeFlags, 0x0A);
    EXPECT_FALSE(bar->onTop);
    EXPECT_FALSE(bar->hide);

    EXPECT_EQ(m.windowTitle(), QStringLiteral("Verbalux"));
    EXPECT_EQ(m.view().LabelVersione->text(), QStringLiteral("2.7.2.0"));
    // The filter alternates a description and its patterns, separated by '|', and ends with a
    // trailing '|'.
    EXPECT_EQ(m.OpenDialogFilter,
              QStringLiteral("Files Audio (*.wav;*.mp1;*.mp2;*.mp3;*.wma;*.cda;*.ogg)|*.wav;*.mp1;"
                             "*.mp2;*.mp3;*.wma;*.cda;*.ogg|Files Video (*.avi;*.mpg;*.wmv;*.vob;"
                             "*.divx;*.xvid)|*.avi;*.mpg;*.wmv;*.vob;*.divx;*.xvid|"));
    // The updater is given the program version and a delay of 1000.
    EXPECT_EQ(fake.updater->version, QStringLiteral("2.7.2.0"));
    EXPECT_EQ(fake.updater->delay, 1000);
    for (QToolButton* b : {m.view().btnFile, m.view().btnPlay, m.view().btnPause, m.view().btnStop,
                           m.view().btnCtrlRighe})
        EXPECT_EQ(b->cursor().shape(), Qt::PointingHandCursor) << b->objectName().toStdString();
    EXPECT_FALSE(m.view().mnuVisIndicatoreCursoreTesto->isEnabled());
    EXPECT_FALSE(m.view().mnuSempreinPrimoPiano->isChecked());

    // The gauge shows its empty background.
    EXPECT_EQ(m.WS.BackgroundImage.size(), QSize(102, 25));
    EXPECT_EQ(m.WS.BarImage.size(), QSize(3, 24));
}

// All six secondary windows exist but stay hidden. Each docks on its own edge, and the
// interventions list's bar also starts hidden.
TEST_F(Startup, SecondaryWindowsAreCreatedHiddenWithTheirCaptions) {
    start();
    EXPECT_EQ(w.frmInterventi->windowTitle(), QStringLiteral("Verbalux - Scaletta Interventi"));
    EXPECT_EQ(w.frmVideoInterventi->windowTitle(),
              QStringLiteral("Verbalux - Scaletta Interventi"));
    EXPECT_EQ(w.FormCtrlRowSync->windowTitle(),
              QStringLiteral("Verbalux - Controlla/Modifica Righe Sincronizzate"));
    EXPECT_EQ(w.About->windowTitle(), QStringLiteral("Verbalux - Credits"));
    const QList<QWidget*> windows = {w.frmInterventi.get(), w.frmVideoInterventi.get(),
                                     w.frmFileAudio.get(),  w.FormCtrlRowSync.get(),
                                     w.FormShape.get(),     w.About.get()};
    for (QWidget* win : windows)
        EXPECT_FALSE(win->isVisible()) << win->objectName().toStdString();
    EXPECT_EQ(fake.appBars.at(w.frmInterventi.get())->currentEdge, AppBarEdge::Right);
    EXPECT_EQ(fake.appBars.at(w.frmVideoInterventi.get())->currentEdge, AppBarEdge::Left);
    EXPECT_EQ(fake.appBars.at(w.frmVideoInterventi.get())->vertSize, 292);
    EXPECT_TRUE(fake.appBars.at(w.frmInterventi.get())->hide);
    EXPECT_NE(w.frmMain->Graph(), nullptr);
}

// With no engine version the program reports once and ends, and the later windows are never
// created. The message lines are separated by '\r'.
TEST_F(Startup, MissingEngineReportsAndEndsWithoutWindows) {
    fake.engineVersion.clear();
    TfrmMain& m = start();
    EXPECT_TRUE(m.terminated());
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    const QStringList lines = fake.dialogs.messages[0].text.split(QLatin1Char('\r'));
    EXPECT_EQ(lines.first(), QStringLiteral("Impossibile caricare il decoder."));
    EXPECT_TRUE(lines.value(1).contains(QStringLiteral("Installare i componenti mancanti")));
    EXPECT_EQ(fake.dialogs.messages[0].caption,
              QStringLiteral("Verbalux - Errore di Installazione."));
    EXPECT_EQ(fake.dialogs.messages[0].icon, MsgIcon::Error);
    EXPECT_FALSE(m.isVisible());
    EXPECT_EQ(w.About, nullptr);
    EXPECT_EQ(w.frmVideoInterventi, nullptr);
}

// Both cases keep the first three characters of the version after "Build: ", so a two-digit major
// gives "10.".
TEST(Versions, BuildLabelAndShortVersion) {
    struct Case {
        QString version, build, shortVersion;
    };
    const Case cases[] = {
        {"2.7.2.0", "Build: 2.7.2.0", "2.7"},
        {"10.1.0.0", "Build: 10.1.0.0", "10."},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeBuildLabel(c.version), c.build);
        EXPECT_EQ(MakeShortVersion(MakeBuildLabel(c.version)), c.shortVersion);
    }
}

TEST_F(Startup, AboutBoxShowsTheVersionAtActivation) {
    start();
    w.About->show();
    EXPECT_EQ(w.About->LMDSimpleLabelVER->text(), QStringLiteral("2.7"));
    EXPECT_EQ(w.About->LMDSimpleLabelBuild->text(), QStringLiteral("Build: 2.7.2.0"));
    w.About->close();
}

// The first activation saves the current FPU control word and then sets kFpuControlWord. The test
// restores the saved word at the end so later tests run with it unchanged.
TEST_F(Startup, OnlyTheFirstActivationActs) {
    TfrmMain& m = start();
    const uint16_t before = GetFpuControlWord();
    m.FormActivate();
    EXPECT_FALSE(m.WS.FirstActivation);
    EXPECT_EQ(m.WS.SavedFPUControlWord, before);
    if (HasFpuControlWord()) {
        // Bit 6 of the x87 control word always reads as 1.
        EXPECT_EQ(GetFpuControlWord() & ~0x40, kFpuControlWord);
    }

    // A second activation changes nothing, even with an upgrade pending.
    m.WS.UpgradeInProgress = true;
    m.FormActivate();
    // No player calls at all show that the second activation ignored the pending upgrade.
    EXPECT_TRUE(fake.audio->calls.isEmpty());
    SetFpuControlWord(before);
}

// audioCallsAtEnd keeps the calls made to the player before it was destroyed, so "close" can be
// checked after the player is gone.
TEST_F(Startup, PendingUpgradeAtFirstActivationClosesEverything) {
    TfrmMain& m = start();
    m.show();
    m.WS.UpgradeInProgress = true;
    m.FormActivate();
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(fake.audioCallsAtEnd.contains(QStringLiteral("close")));
    EXPECT_EQ(fake.audio, nullptr); // the close handler destroyed the player
}

TEST_F(Startup, ExitWithNothingOpenClosesQuietly) {
    TfrmMain& m = start();
    m.show();
    m.btnEsceClick();
    EXPECT_FALSE(m.isVisible());
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_EQ(m.WS.AudioPlayer, nullptr);
    EXPECT_EQ(fake.audio, nullptr);
    EXPECT_EQ(w.frmMain->Graph(), nullptr);
    EXPECT_TRUE(m.view().EditFile->text().isEmpty());
}

// Exiting quits the linked word processor and restores its autosave interval. It also empties and
// hides the interventions list and enables its menu entry again.
TEST_F(Startup, ExitWithWordLinkedQuitsWordAndClosesTheLists) {
    TfrmMain& m = start();
    m.show();
    link(m);
    WordState* word = fake.word();
    ASSERT_NE(word, nullptr);
    w.frmInterventi->ListBoxInterventi->addRow(QStringLiteral("Relatore ;00:00:03"));
    w.frmInterventi->setEnabled(true);
    w.frmInterventi->show();
    m.view().mnuVisScalettaInterventi->setEnabled(false);
    m.mnuEsceClick();
    EXPECT_TRUE(word->quit);
    EXPECT_EQ(word->saveInterval, 10); // the autosave interval read at the link
    EXPECT_FALSE(w.frmInterventi->isVisible());
    EXPECT_EQ(w.frmInterventi->ListBoxInterventi->count(), 0);
    EXPECT_TRUE(m.view().mnuVisScalettaInterventi->isEnabled());
    EXPECT_EQ(m.WordApp, nullptr);
    EXPECT_FALSE(m.isVisible());
}

// ChiudeTutto must work when nothing is open, when called twice, and when the word processor
// fails. Every flag and timer set below must be cleared.
TEST_F(Startup, ChiudeTuttoToleratesEveryPartialState) {
    TfrmMain& m = start();
    // Nothing open at all, twice.
    m.ChiudeTutto();
    m.ChiudeTutto();
    // A graph that is active, a highlight held, a broken word processor, a hidden list.
    fake.video->setActive(true);
    m.WS.LastHighlight = WordRange{3, 9};
    m.WS.InterventionsLoaded = true;
    m.WS.SyncFileLoaded = true;
    m.view().btnPlay->setEnabled(true);
    m.TimerVideo->start();
    link(m);
    fake.word()->broken = true;
    m.ChiudeTutto();
    EXPECT_FALSE(fake.video->active());
    EXPECT_FALSE(m.WS.LastHighlight.has_value());
    EXPECT_FALSE(m.WS.InterventionsLoaded);
    EXPECT_FALSE(m.WS.SyncFileLoaded);
    EXPECT_FALSE(m.view().btnPlay->isEnabled());
    EXPECT_FALSE(m.TimerVideo->isActive());
    // A failed disconnect still releases the link, so the next open links again.
    EXPECT_EQ(m.WordApp, nullptr);
    link(m);
    EXPECT_EQ(fake.words.size(), 2u);
    EXPECT_NE(m.WordApp, nullptr);
}

// Linking sets the word processor's autosave to 0 and keeps the old value, 10, in SavedWordOption.
// It opens the document read-only and records the window. The sync rows and the check list built
// from them are left as they were.
TEST_F(Startup, ConnectWordLinksTheDocumentReadOnly) {
    TfrmMain& m = start();
    m.syncRows().append(dir.filePath(QStringLiteral("seduta.saw")), {1000, 2, 5});
    fake.words.clear();
    link(m);
    WordState* word = fake.word();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->caption, QStringLiteral("Documento1 - Writer - Connesso a Verbalux."));
    EXPECT_TRUE(word->visible);
    EXPECT_EQ(word->saveInterval, 0);
    EXPECT_EQ(m.WS.SavedWordOption, 10);
    EXPECT_EQ(word->openedPath, doc);
    EXPECT_TRUE(word->readOnly);
    EXPECT_EQ(m.WS.WordWindow, word->window);
    // The rows held belong to the sync file, not to the link.
    EXPECT_EQ(m.syncRows().records(), (QList<SyncRecord>{{1000, 2, 5}}));
    EXPECT_EQ(w.FormCtrlRowSync->JvFixedCheckListBoxRowSync->count(), 1);
    EXPECT_TRUE(m.DocumentBeforeClose());
    EXPECT_TRUE(m.DocumentBeforeSave());

    // A second link quits the first instance before starting another.
    link(m);
    ASSERT_EQ(fake.words.size(), 2u);
    EXPECT_TRUE(fake.words[0]->quit);
    EXPECT_EQ(fake.words[0]->saveInterval, 10);
    EXPECT_FALSE(fake.words[1]->quit);
}

// When the word processor is missing, one message is shown, no link is kept, and OpenReadOnly is
// set to true.
TEST_F(Startup, MissingWordProcessorIsReported) {
    TfrmMain& m = start();
    fake.wordMissing = true;
    link(m);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text,
              QStringLiteral("MS-Word 2002 (o Superiore) non Installato. Sincronizzazione Non "
                             "Attiva."));
    EXPECT_EQ(m.WordApp, nullptr);
    EXPECT_TRUE(m.WS.OpenReadOnly.value_or(false));
}

// Activating the word processor shows the cursor indicator only while CursorIndicatorOn is set.
// Deactivation hides it again.
TEST_F(Startup, WordActivationSwitchesTheIndicatorOnlyWhenItIsOn) {
    TfrmMain& m = start();
    m.WindowActivate();
    EXPECT_FALSE(m.WS.CursorIndicatorActive);
    EXPECT_FALSE(w.FormShape->isVisible());
    m.WS.CursorIndicatorOn = true;
    m.WindowActivate();
    EXPECT_TRUE(m.WS.CursorIndicatorActive);
    EXPECT_TRUE(w.FormShape->isVisible());
    m.WindowDeactivate();
    EXPECT_FALSE(m.WS.CursorIndicatorActive);
    EXPECT_FALSE(w.FormShape->isVisible());
}

// Guard turns each exception into an error message instead of letting it escape. A WordError gives
// five '\r' lines: a headline, indented advice, a further line, a blank, and the indented detail.
// Any other exception gets a generic headline, with its detail on the last line.
TEST_F(Startup, AFailingHandlerIsReportedAtTheBoundary) {
    TfrmMain& m = start();
    const QString indent(16, QLatin1Char(' '));
    // The user reads what happened and what to do, in Italian; the technical
    // reason follows on its own line.
    m.Guard([] { throw WordError("the office went away"); });
    m.Guard([] { throw std::runtime_error("disk full"); });
    ASSERT_EQ(fake.dialogs.messages.size(), 2u);
    const QStringList office = fake.dialogs.messages[0].text.split(QLatin1Char('\r'));
    ASSERT_EQ(office.size(), 5) << fake.dialogs.messages[0].text.toStdString();
    EXPECT_EQ(
        office[0],
        QStringLiteral("Attenzione! Il collegamento con l'elaboratore di testi si è interrotto."));
    EXPECT_TRUE(office[1].startsWith(indent + QStringLiteral("Riaprire la registrazione")));
    EXPECT_TRUE(office[3].isEmpty());
    EXPECT_EQ(office[4], indent + QStringLiteral("Dettaglio: the office went away"));
    EXPECT_EQ(fake.dialogs.messages[0].caption, QStringLiteral("Verbalux"));
    EXPECT_EQ(fake.dialogs.messages[0].icon, MsgIcon::Error);
    const QStringList other = fake.dialogs.messages[1].text.split(QLatin1Char('\r'));
    EXPECT_EQ(other.first(), QStringLiteral("Attenzione! L'operazione non è riuscita."));
    EXPECT_EQ(other.last(), indent + QStringLiteral("Dettaglio: disk full"));
}
