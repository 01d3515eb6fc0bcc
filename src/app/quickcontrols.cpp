// The quick controls: playback speed, jumps back and forward, the step back on
// resume, the reaction time of a capture, listening from a synced line, the
// settings window and the global keys that give these commands while the word
// processor has the keyboard focus.

#include "settings/QuickControls.h"
#include "app/FormMain.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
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

const QString kIndent(16, QLatin1Char(' '));

// The layout that holds `widget`, searched from `layout` down.
QLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
    if (!layout)
        return nullptr;
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

} // namespace

TfrmImpostazioni* TfrmMain::frmImpostazioni() const {
    return static_cast<TfrmImpostazioni*>(frmImpostazioni_.get());
}

void TfrmMain::BuildQuickControls() {
    // The speed, beside the time counters, shown while it is not the normal one.
    LabelVelocita = new QLabel(VrNumTraFS->parentWidget());
    LabelVelocita->setObjectName(QStringLiteral("LabelVelocita"));
    LabelVelocita->setToolTip(QStringLiteral("Velocità di riproduzione"));
    LabelVelocita->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold;"));
    LabelVelocita->hide();
    if (auto* row = qobject_cast<QBoxLayout*>(
            LayoutHolding(VrNumTraFS->parentWidget()->layout(), VrNumTraFS)))
        row->insertWidget(row->indexOf(VrNumTraFS) + 1, LabelVelocita);

    // The menu entries go before "Esce".
    auto add = [this](const QString& text, QStyle::StandardPixmap picture) {
        QAction* a = new QAction(style()->standardIcon(picture), text, PopupMenu);
        PopupMenu->insertAction(mnuEsce, a);
        return a;
    };
    mnuIndietro = add(QString(), QStyle::SP_MediaSeekBackward);
    mnuAvanti = add(QString(), QStyle::SP_MediaSeekForward);
    mnuPiuVeloce = add(QStringLiteral("Più Veloce"), QStyle::SP_ArrowUp);
    mnuPiuLento = add(QStringLiteral("Più Lento"), QStyle::SP_ArrowDown);
    mnuAscoltaDallaRiga = add(QStringLiteral("Ascolta dalla Riga"), QStyle::SP_MediaVolume);
    PopupMenu->insertSeparator(mnuEsce);
    mnuImpostazioni = add(QStringLiteral("Impostazioni\u2026"), QStyle::SP_FileDialogInfoView);
    PopupMenu->insertSeparator(mnuEsce);
    const struct {
        QAction* action;
        void (TfrmMain::*handler)();
    } entries[] = {
        {mnuIndietro, &TfrmMain::mnuIndietroClick},
        {mnuAvanti, &TfrmMain::mnuAvantiClick},
        {mnuPiuVeloce, &TfrmMain::mnuPiuVeloceClick},
        {mnuPiuLento, &TfrmMain::mnuPiuLentoClick},
        {mnuAscoltaDallaRiga, &TfrmMain::mnuAscoltaDallaRigaClick},
        {mnuImpostazioni, &TfrmMain::mnuImpostazioniClick},
    };
    for (const auto& e : entries) {
        connect(e.action, &QAction::triggered, this,
                [this, h = e.handler] { Guard([this, h] { (this->*h)(); }); });
    }
    // Named with the default jump until the settings are read.
    ApplyPreferences();
}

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

void TfrmMain::ApplyPreferences() {
    mnuIndietro->setText(QStringLiteral("Indietro di %1 Secondi").arg(Prefs.jumpSeconds));
    mnuAvanti->setText(QStringLiteral("Avanti di %1 Secondi").arg(Prefs.jumpSeconds));
    const std::pair<QAction*, QuickCommand> shown[] = {
        {mnuIndietro, QuickCommand::Indietro},
        {mnuAvanti, QuickCommand::Avanti},
        {mnuPiuVeloce, QuickCommand::PiuVeloce},
        {mnuPiuLento, QuickCommand::PiuLento},
        {mnuAscoltaDallaRiga, QuickCommand::AscoltaDallaRiga},
    };
    // The menu shows each entry's key; the key itself is the global grab's.
    for (const auto& [action, command] : shown) {
        action->setShortcut(Prefs.key(command));
        action->setShortcutContext(Qt::WidgetShortcut);
    }
    if (!hotKeys_)
        return;
    hotKeys_->releaseAll();
    QStringList failed;
    for (const QuickCommandInfo& c : QuickCommands()) {
        const QKeySequence key = Prefs.key(c.command);
        if (key.isEmpty())
            continue;
        const GrabResult r = hotKeys_->grab(int(c.command), key);
        if (r == GrabResult::Grabbed)
            continue;
        failed << QStringLiteral("%1 (\"%2\"): %3")
                      .arg(key.toString(QKeySequence::NativeText), c.name,
                           r == GrabResult::Taken
                               ? QStringLiteral("già usato da un altro programma.")
                               : QStringLiteral("non disponibile su questo desktop."));
    }
    if (failed.isEmpty())
        return;
    dialogs().message(this,
                      QStringLiteral("Attenzione! Questi tasti rapidi non funzioneranno:\r") +
                          kIndent + failed.join(QLatin1Char('\r') + kIndent) + QLatin1Char('\r') +
                          QLatin1Char('\r') + kIndent +
                          QStringLiteral("Si possono cambiare in Impostazioni\u2026"),
                      QStringLiteral("Verbalux - Tasti Rapidi"), MsgIcon::Warning);
}

void TfrmMain::HotKeyPressed(QuickCommand command) {
    // While a window waits for an answer the bar's buttons cannot be pressed
    // either.
    if (QApplication::activeModalWidget())
        return;
    switch (command) {
    case QuickCommand::Sincronizza:
        BtnSinc->click();
        break;
    case QuickCommand::PlayPausa: {
        const bool playing =
            (WS.MediaKind == kSoloAudio && player_ && player_->mode() == TPlayerMode::plmPlaying) ||
            (WS.MediaKind == kAudioVideo && WS.VideoRunning);
        (playing ? btnPause : btnPlay)->click();
        break;
    }
    case QuickCommand::Indietro:
        mnuIndietro->trigger();
        break;
    case QuickCommand::Avanti:
        mnuAvanti->trigger();
        break;
    case QuickCommand::PiuVeloce:
        mnuPiuVeloce->trigger();
        break;
    case QuickCommand::PiuLento:
        mnuPiuLento->trigger();
        break;
    case QuickCommand::AscoltaDallaRiga:
        mnuAscoltaDallaRiga->trigger();
        break;
    }
}

void TfrmMain::SeekQuick(int64_t ms) {
    SliderPosition->setValue(static_cast<int>(
        std::clamp<int64_t>(ms, SliderPosition->minimum(), SliderPosition->maximum())));
    SeekPlayback(SliderPosition->value());
}

void TfrmMain::JumpBy(int64_t ms) {
    if (WS.MediaKind == kSoloAudio) {
        if (player_->mode() == TPlayerMode::plmStandby)
            return;
        SeekQuick(ShiftWithin(player_->position(), ms, player_->playLength()));
    } else if (WS.MediaKind == kAudioVideo) {
        VideoGraph* graph = Graph();
        if (!graph || !graph->hasSeeking())
            return;
        SeekQuick(ShiftWithin(graph->currentPosition() / 10000, ms, SliderPosition->maximum()));
    }
}

void TfrmMain::mnuIndietroClick() {
    JumpBy(-int64_t(Prefs.jumpSeconds) * 1000);
}

void TfrmMain::mnuAvantiClick() {
    JumpBy(int64_t(Prefs.jumpSeconds) * 1000);
}

void TfrmMain::StepBackOnResume() {
    if (Prefs.resumeBackSeconds > 0)
        JumpBy(-int64_t(Prefs.resumeBackSeconds) * 1000);
}

void TfrmMain::SetSpeed(int tenths) {
    SpeedTenths = tenths;
    // Both keep the speed, so the next recording opened plays at it too.
    const double rate = tenths / 10.0;
    if (player_)
        player_->setRate(rate);
    if (VideoGraph* graph = Graph())
        graph->setRate(rate);
    LabelVelocita->setText(SpeedText(tenths));
    LabelVelocita->setVisible(tenths != kNormalSpeed);
}

void TfrmMain::mnuPiuVeloceClick() {
    SetSpeed(StepSpeed(SpeedTenths, 1));
}

void TfrmMain::mnuPiuLentoClick() {
    SetSpeed(StepSpeed(SpeedTenths, -1));
}

int64_t TfrmMain::ReactionAdjusted(int64_t position) const {
    if (WS.MediaKind == kAudioVideo) {
        VideoGraph* graph = Graph();
        return ShiftWithin(position, -int64_t(Prefs.reactionMs) * 10000,
                           graph ? graph->stopPosition() : 0);
    }
    return ShiftWithin(position, -Prefs.reactionMs, player_ ? player_->playLength() : 0);
}

void TfrmMain::mnuAscoltaDallaRigaClick() {
    if (!WordApp || (WS.MediaKind != kSoloAudio && WS.MediaKind != kAudioVideo))
        return;
    // The rows held: those loaded with the recording, then those captured or
    // taken in since; a later row wins where spans are the same.
    const QList<SyncRecord> rows = syncRows_.records();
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
    SeekQuick(WS.MediaKind == kSoloAudio ? position : position / 10000);
}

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
    ApplyPreferences();
}

} // namespace verbalux
