// The quick controls: playback speed, jumps back and forward, the step back on
// resume, the reaction time of a capture, listening from a synced line, the
// settings window and the global keys that give these commands while the word
// processor has the keyboard focus.

#include "settings/QuickControls.h"
#include "app/FormMain.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "core/MediaTime.h"
#include "widgets/LedNumber.h"
#include "windows/UnitImpostazioni.h"

#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>

namespace verbalux {

namespace {

// Sixteen spaces that start each continuation line of this file's messages.
const QString kIndent(16, QLatin1Char(' '));

} // namespace

// The window is held through frmImpostazioni_ and is only created by mnuImpostazioniClick, so this
// returns null before the first opening.
TfrmImpostazioni* TfrmMain::frmImpostazioni() const {
    return static_cast<TfrmImpostazioni*>(frmImpostazioni_.get());
}

void TfrmMain::ConnectQuickControls() {
    const struct {
        QAction* action;
        void (TfrmMain::*handler)();
    } entries[] = {
        {ui_.mnuIndietro, &TfrmMain::mnuIndietroClick},
        {ui_.mnuAvanti, &TfrmMain::mnuAvantiClick},
        {ui_.mnuPiuVeloce, &TfrmMain::mnuPiuVeloceClick},
        {ui_.mnuPiuLento, &TfrmMain::mnuPiuLentoClick},
        {ui_.mnuAscoltaDallaRiga, &TfrmMain::mnuAscoltaDallaRigaClick},
        {ui_.mnuSeguiIlTesto, &TfrmMain::mnuSeguiIlTestoClick},
        {ui_.mnuImpostazioni, &TfrmMain::mnuImpostazioniClick},
    };
    // Each menu action runs its handler inside Guard, so an exception from any quick control ends
    // up in a message box.
    for (const auto& e : entries) {
        connect(e.action, &QAction::triggered, this,
                [this, h = e.handler] { Guard([this, h] { (this->*h)(); }); });
    }
    // Named with the default jump until the settings are read.
    ApplyPreferences();
}

// Reads the saved preferences, then creates the global key grabber if the platform offers one. The
// press callback is set before ApplyPreferences grabs any key, so no press is lost. Without a
// grabber, the commands stay reachable only from the menu.
void TfrmMain::StartQuickControls() {
    Prefs = LoadPreferences(platform_.settingsPath);
    if (platform_.createHotKeys)
        hotKeys_ = platform_.createHotKeys();
    if (hotKeys_) {
        hotKeys_->setOnPressed(
            [this](int id) { Guard([this, id] { HotKeyPressed(QuickCommand(id)); }); });
    }
    ApplyPreferences();
}

// Renames the two jump entries with the current jump length (jumpSeconds 5 gives "Indietro di 5
// Secondi") and shows each key next to its entry. When a grabber exists, it also grabs every key
// again and lists the ones that failed.
void TfrmMain::ApplyPreferences() {
    ui_.mnuIndietro->setText(QStringLiteral("Indietro di %1 Secondi").arg(Prefs.jumpSeconds));
    ui_.mnuAvanti->setText(QStringLiteral("Avanti di %1 Secondi").arg(Prefs.jumpSeconds));
    // Sincronizza and PlayPausa have no entry here. They arrive only through the global grabs
    // handled in HotKeyPressed.
    const std::pair<QAction*, QuickCommand> shown[] = {
        {ui_.mnuIndietro, QuickCommand::Indietro},
        {ui_.mnuAvanti, QuickCommand::Avanti},
        {ui_.mnuPiuVeloce, QuickCommand::PiuVeloce},
        {ui_.mnuPiuLento, QuickCommand::PiuLento},
        {ui_.mnuAscoltaDallaRiga, QuickCommand::AscoltaDallaRiga},
        {ui_.mnuSeguiIlTesto, QuickCommand::SeguiIlTesto},
    };
    // The menu shows each entry's key; the key itself is the global grab's.
    for (const auto& [action, command] : shown) {
        action->setShortcut(Prefs.key(command));
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    if (!hotKeys_)
        return;
    // Every earlier grab is released first, so a key removed from the preferences does not stay
    // grabbed.
    hotKeys_->releaseAll();
    QStringList failed;
    for (const QuickCommandInfo& c : QuickCommands()) {
        const QKeySequence key = Prefs.key(c.command);
        // A command with no key is skipped and does not count as a failure.
        if (key.isEmpty())
            continue;
        const GrabResult r = hotKeys_->grab(int(c.command), key);
        if (r == GrabResult::Grabbed)
            continue;
        // Each failure becomes one line naming the key, the command and the reason. Taken means
        // another program holds the key; any other result means the desktop cannot grab it.
        failed << QStringLiteral("%1 (\"%2\"): %3")
                      .arg(key.toString(QKeySequence::NativeText), c.name,
                           r == GrabResult::Taken
                               ? QStringLiteral("già usato da un altro programma.")
                               : QStringLiteral("non disponibile su questo desktop."));
    }
    if (failed.isEmpty())
        return;
    // All failures appear together in a single warning instead of one message per key.
    dialogs().message(this,
                      QStringLiteral("Attenzione! Questi tasti rapidi non funzioneranno:\r") +
                          kIndent + failed.join(QLatin1Char('\r') + kIndent) + QLatin1Char('\r') +
                          QLatin1Char('\r') + kIndent +
                          QStringLiteral("Si possono cambiare in Impostazioni\u2026"),
                      QStringLiteral("Verbalux - Tasti Rapidi"), MsgIcon::Warning);
}

// Turns a global key into the same click or trigger the mouse would give. The command therefore
// follows the usual handler path and its enabled checks.
void TfrmMain::HotKeyPressed(QuickCommand command) {
    // While a window waits for an answer the bar's buttons cannot be pressed
    // either.
    if (QApplication::activeModalWidget())
        return;
    switch (command) {
    case QuickCommand::Sincronizza:
        ui_.BtnSinc->click();
        break;
    case QuickCommand::PlayPausa: {
        // The key toggles playback: it presses Pause when audio is in plmPlaying or video is
        // running, and Play otherwise. Any media kind other than these two counts as not playing.
        const bool playing =
            (WS.MediaKind == kSoloAudio && player_ && player_->mode() == TPlayerMode::plmPlaying) ||
            (WS.MediaKind == kAudioVideo && WS.VideoRunning);
        (playing ? ui_.btnPause : ui_.btnPlay)->click();
        break;
    }
    case QuickCommand::Indietro:
        ui_.mnuIndietro->trigger();
        break;
    case QuickCommand::Avanti:
        ui_.mnuAvanti->trigger();
        break;
    case QuickCommand::PiuVeloce:
        ui_.mnuPiuVeloce->trigger();
        break;
    case QuickCommand::PiuLento:
        ui_.mnuPiuLento->trigger();
        break;
    case QuickCommand::AscoltaDallaRiga:
        ui_.mnuAscoltaDallaRiga->trigger();
        break;
    case QuickCommand::SeguiIlTesto:
        ui_.mnuSeguiIlTesto->trigger();
        break;
    }
}

// Clamps to the slider's range before the narrowing cast, then seeks to whatever the slider now
// holds. Example: with a range of 0..60000, -3000 becomes 0.
void TfrmMain::SeekQuick(int64_t ms) {
    ui_.SliderPosition->setValue(static_cast<int>(
        std::clamp<int64_t>(ms, ui_.SliderPosition->minimum(), ui_.SliderPosition->maximum())));
    SeekPlayback(ui_.SliderPosition->value());
}

// Audio works in milliseconds, bounded by the play length. Video converts the graph's position
// from units to milliseconds, bounded by the slider maximum. A player in standby, a graph without
// seeking, or any other media kind means no jump.
void TfrmMain::JumpBy(int64_t ms) {
    if (WS.MediaKind == kSoloAudio) {
        if (player_->mode() == TPlayerMode::plmStandby)
            return;
        SeekQuick(ShiftWithin(player_->position(), ms, player_->playLength()));
    } else if (WS.MediaKind == kAudioVideo) {
        VideoGraph* graph = Graph();
        if (!graph || !graph->hasSeeking())
            return;
        SeekQuick(ShiftWithin(MediaTime::fromUnits(graph->currentPosition()).ms(), ms,
                              ui_.SliderPosition->maximum()));
    }
}

void TfrmMain::mnuIndietroClick() {
    // The conversion to int64_t happens before multiplying by 1000, so a large number of seconds
    // cannot overflow int. Example: 5 seconds gives -5000.
    JumpBy(-int64_t(Prefs.jumpSeconds) * 1000);
}

void TfrmMain::mnuAvantiClick() {
    JumpBy(int64_t(Prefs.jumpSeconds) * 1000);
}

void TfrmMain::StepBackOnResume() {
    // Zero or a negative value turns the step back off.
    if (Prefs.resumeBackSeconds > 0)
        JumpBy(-int64_t(Prefs.resumeBackSeconds) * 1000);
}

void TfrmMain::SetSpeed(int tenths) {
    // Tenths of normal speed: 12 gives a rate of 1.2. The label is shown only away from
    // kNormalSpeed.
    SpeedTenths = tenths;
    // Both keep the speed, so the next recording opened plays at it too.
    const double rate = tenths / 10.0;
    if (player_)
        player_->setRate(rate);
    if (VideoGraph* graph = Graph())
        graph->setRate(rate);
    ui_.LabelVelocita->setText(SpeedText(tenths));
    ui_.LabelVelocita->setVisible(tenths != kNormalSpeed);
}

void TfrmMain::mnuPiuVeloceClick() {
    SetSpeed(StepSpeed(SpeedTenths, 1));
}

void TfrmMain::mnuPiuLentoClick() {
    SetSpeed(StepSpeed(SpeedTenths, -1));
}

// Moves a captured position back by the reaction time. Video positions are in graph units, so
// reactionMs is converted first and bounded by the graph's stop position. Audio stays in
// milliseconds, bounded by the play length. A missing graph or player gives a bound of 0.
int64_t TfrmMain::ReactionAdjusted(int64_t position) const {
    if (WS.MediaKind == kAudioVideo) {
        VideoGraph* graph = Graph();
        return ShiftWithin(position, -MediaTime::fromMs(Prefs.reactionMs).units(),
                           graph ? graph->stopPosition() : 0);
    }
    return ShiftWithin(position, -Prefs.reactionMs, player_ ? player_->playLength() : 0);
}

void TfrmMain::mnuAscoltaDallaRigaClick() {
    // Needs the word processor link and an open audio or video recording; otherwise the command is
    // silently ignored.
    if (!WordApp || (WS.MediaKind != kSoloAudio && WS.MediaKind != kAudioVideo))
        return;
    // The rows held: those loaded with the recording, then those captured or
    // taken in since; a later row wins where spans are the same.
    const QList<SyncRecord> rows = syncRows_.records();
    // Chooses the synced row for the caret's selection start. With no such row, the user is told
    // there is nothing to listen from.
    const auto row = RowForCaret(rows, WordApp->selectionStart());
    if (!row) {
        dialogs().message(this,
                          QStringLiteral("Nessuna riga sincronizzata prima del cursore:\r") +
                              kIndent + QStringLiteral("non c'è un momento da cui ascoltare."),
                          QStringLiteral("Verbalux - Ascolta dalla Riga"), MsgIcon::Information);
        return;
    }
    const int64_t position = rows.at(*row).position;
    // Playing first: a stopped player starts from the beginning, and a video
    // seeks only once its graph runs.
    const bool playing =
        WS.MediaKind == kSoloAudio ? player_->mode() == TPlayerMode::plmPlaying : WS.VideoRunning;
    if (!playing)
        btnPlayClick();
    // Row positions are in milliseconds for audio and in graph units for video, so only video is
    // converted before seeking.
    SeekQuick(WS.MediaKind == kSoloAudio ? position : MediaTime::fromUnits(position).ms());
}

// Creates the window on first use and fills it with the current preferences. A cancelled dialog
// keeps the old preferences. If the settings cannot be saved, the new ones last until the program
// closes; with no settings path, nothing is saved and no warning appears.
void TfrmMain::mnuImpostazioniClick() {
    if (!frmImpostazioni_)
        frmImpostazioni_ = std::make_unique<TfrmImpostazioni>();
    TfrmImpostazioni* window = frmImpostazioni();
    window->setPreferences(Prefs);
    // Keys typed into the window must reach it, not the grabs.
    if (hotKeys_)
        hotKeys_->releaseAll();
    const bool accepted = dialogs().execModal(window) == QDialog::Accepted;
    if (accepted) {
        Prefs = window->preferences();
        if (!platform_.settingsPath.isEmpty() && !SavePreferences(platform_.settingsPath, Prefs))
            dialogs().message(this,
                              QStringLiteral("Impossibile salvare le impostazioni in\r") + kIndent +
                                  platform_.settingsPath + QStringLiteral(";\r") + kIndent +
                                  QStringLiteral("valgono fino alla chiusura del programma."),
                              QStringLiteral("Verbalux - Impostazioni"), MsgIcon::Warning);
    }
    // Runs whether or not the dialog was accepted, because the grabs released above must be made
    // again.
    ApplyPreferences();
}

} // namespace verbalux
