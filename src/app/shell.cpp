// Start-up, shutdown and the bar's own commands.

#include "app/FormMain.h"
#include "app/Fpu.h"
#include "app/Memory.h"
#include "widgets/ColumnListBox.h"
#include "widgets/Led.h"
#include "widgets/LedMatrix.h"
#include "widgets/LedNumber.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"
#include "windows/UnitFileAudio.h"
#include "windows/UnitInterventi.h"
#include "windows/UnitShape.h"
#include "windows/UnitVideoInterventi.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <exception>

namespace verbalux {

// Pairs of "label|patterns|" entries for the open dialog, one for audio and one for video.
const char* const kOpenDialogFilter =
    "Files Audio (*.wav;*.mp1;*.mp2;*.mp3;*.wma;*.cda;*.ogg)|*.wav;*.mp1;*.mp2;*.mp3;*.wma;*.cda;"
    "*.ogg|Files Video (*.avi;*.mpg;*.wmv;*.vob;*.divx;*.xvid)|*.avi;*.mpg;*.wmv;*.vob;*.divx;*."
    "xvid|";

QString MakeBuildLabel(const QString& programVersion) {
    return QStringLiteral("Build: ") + programVersion;
}

// Skips the seven characters of "Build: " and keeps the next three. Example: "2.1.5" gives "Build:
// 2.1.5", then "2.1".
QString MakeShortVersion(const QString& buildLabel) {
    return buildLabel.mid(7, 3);
}

// The bar has no frame and does not take the keyboard focus. The widgets are built before
// FormCreate, because FormCreate sets values on them and starts the quick controls.
TfrmMain::TfrmMain(Platform platform)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      platform_(std::move(platform)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Verbalux"));
    setAcceptDrops(true);
    BuildControls();
    FormCreate();
}

// Exceptions from unsubscribe are swallowed, since one leaving a destructor would end the program.
TfrmMain::~TfrmMain() {
    // The link and the player go before the windows they talk to.
    if (WordApp) {
        try {
            WordApp->unsubscribe();
        } catch (const std::exception&) {
        }
    }
}

// TimerVideo repeats every 100 ms. dxfTimerRicaricaRighe fires once, 3000 ms after it is started.
// Both exist before ConnectControls connects their timeouts. ConnectQuickControls runs before any
// grabber exists, so at this point it only names the menu entries.
void TfrmMain::BuildControls() {
    ui_.build(this);
    TimerVideo = new QTimer(this);
    TimerVideo->setObjectName(QStringLiteral("TimerVideo"));
    TimerVideo->setInterval(100);
    dxfTimerRicaricaRighe = new QTimer(this);
    dxfTimerRicaricaRighe->setObjectName(QStringLiteral("dxfTimerRicaricaRighe"));
    dxfTimerRicaricaRighe->setSingleShot(true);
    dxfTimerRicaricaRighe->setInterval(3000);

    ConnectControls();
    CreaMenuSincronizzazioneAutomatica();
    CreaMenuPubblicaSeduta();
    ConnectQuickControls();
}

void TfrmMain::ConnectControls() {
    // Connects a signal to a member handler wrapped in Guard. Any arguments the signal carries are
    // dropped, so, for example, tbVolumeChange does not receive the slider's value.
    auto on = [this](auto* sender, auto signal, void (TfrmMain::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    connect(ui_.GaugePaintBox, &PaintBox::doubleClicked, this,
            [this] { Guard([this] { GaugePaintBoxDblClick(); }); });
    // Refreshed each time the popup opens. CreaMenuPubblicaSeduta adds a second refresh to the
    // same signal.
    connect(ui_.PopupMenu, &QMenu::aboutToShow, this,
            [this] { ui_.mnuEsportaSincronizzazione->setEnabled(CanExportSync()); });
    on(ui_.btnEsce, &QToolButton::clicked, &TfrmMain::btnEsceClick);
    on(ui_.mnuEsce, &QAction::triggered, &TfrmMain::mnuEsceClick);
    on(ui_.btnFile, &QToolButton::clicked, &TfrmMain::btnFileClick);
    on(ui_.btnPlay, &QToolButton::clicked, &TfrmMain::btnPlayClick);
    on(ui_.btnPause, &QToolButton::clicked, &TfrmMain::btnPauseClick);
    on(ui_.btnStop, &QToolButton::clicked, &TfrmMain::btnStopClick);
    on(ui_.tbVolume, &QSlider::valueChanged, &TfrmMain::tbVolumeChange);
    on(TimerVideo, &QTimer::timeout, &TfrmMain::TimerVideoTimer);
    on(ui_.mnuVisScalettaInterventi, &QAction::triggered, &TfrmMain::mnuVisScalettaInterventiClick);
    on(ui_.BtnSinc, &QPushButton::clicked, &TfrmMain::BtnSincClick);
    on(ui_.btnCaricaRighe, &QToolButton::clicked, &TfrmMain::btnCaricaRigheClick);
    on(ui_.btnCancellaRigaEvidenziata, &QToolButton::clicked,
       &TfrmMain::btnCancellaRigaEvidenziataClick);
    on(ui_.btnCtrlRighe, &QToolButton::clicked, &TfrmMain::btnCtrlRigheClick);
    on(dxfTimerRicaricaRighe, &QTimer::timeout, &TfrmMain::dxfTimerRicaricaRigheEndOfTime);
    on(ui_.mnuVisIndicatoreCursoreTesto, &QAction::triggered,
       &TfrmMain::mnuVisIndicatoreCursoreTestoClick);
    on(ui_.miAgganciaMouse, &QAction::triggered, &TfrmMain::miAgganciaMouseClick);
    on(ui_.mnuSempreinPrimoPiano, &QAction::triggered, &TfrmMain::mnuSempreinPrimoPianoClick);
    on(ui_.mnuCredits, &QAction::triggered, &TfrmMain::mnuCreditsClick);
    on(ui_.mnuVisFileAudio, &QAction::triggered, &TfrmMain::mnuVisFileAudioClick);
    on(ui_.mnuEsportaSincronizzazione, &QAction::triggered,
       &TfrmMain::mnuEsportaSincronizzazioneClick);
    // Clicks on LabelNamePrg and the pointer entering or leaving BtnSinc are handled in
    // eventFilter.
    ui_.LabelNamePrg->installEventFilter(this);
    ui_.BtnSinc->installEventFilter(this);

    // The slider reports what moved it, and closes every move with scEndScroll.
    connect(static_cast<PositionBar*>(ui_.SliderPosition), &PositionBar::scrolled, this,
            [this](TScrollCode code, int position) {
                // Capturing by reference works because Guard calls the handler before it returns.
                Guard([&] { SliderPositionScroll(code, position); });
            });
}

// A left release on LabelNamePrg is consumed. BtnSinc only has its colour changed on enter and
// leave, plus the pointer lock check on leave, and its events go on to the base class.
bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == ui_.LabelNamePrg && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Guard([this] { LabelNamePrgClick(); });
        return true;
    }
    if (watched == ui_.BtnSinc) {
        if (event->type() == QEvent::Enter) {
            ui_.PaintBtnSinc(QStringLiteral("yellow"));
        } else if (event->type() == QEvent::Leave) {
            ui_.PaintBtnSinc(QStringLiteral("skyblue"));
            Guard([this] { BtnSincMouseLeave(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

// When no player or no engine version is found, the error is shown and terminated_ is set. The
// early return then skips everything after, including the state reset and StartQuickControls.
void TfrmMain::FormCreate() {
    // B.1: dock at the bottom edge, 80 pixels high, movable to the top or bottom only.
    if (platform_.createAppBar)
        appBar_ = platform_.createAppBar(this);
    if (appBar_) {
        appBar_->setAlwaysOnTop(false);
        appBar_->setAutoHide(false);
        appBar_->setFlags(abf::AllowTop | abf::AllowBottom);
        appBar_->setHorzDockSize(80);
        appBar_->setEdge(AppBarEdge::Bottom);
        // The bar moves when its display background is dragged.
        appBar_->enableDragFrom(ui_.PanelDisplay);
    }
    // B.2
    WS.UpgradeInProgress = false;
    // B.3, B.4: the player finds its engine by itself.
    if (platform_.createAudioPlayer)
        player_ = platform_.createAudioPlayer();
    // A plain pointer into player_. FormClose sets it back to null when it releases the player.
    WS.AudioPlayer = player_.get();
    // B.5
    if (!player_ || player_->engineVersion().isEmpty()) {
        const QString indent(16, QLatin1Char(' '));
        QString text = QStringLiteral("Impossibile caricare il decoder.\r") + indent +
                       QStringLiteral("Installare i componenti mancanti del motore multimediale "
                                      "(GStreamer) e avviare di nuovo Verbalux.");
        // Missing components come one per line; blank lines are dropped and the rest are joined
        // with commas. Example: "a\nb\n" gives "a, b".
        const QString missing = player_ ? player_->missingComponents().trimmed() : QString();
        if (!missing.isEmpty())
            text += QStringLiteral("\r\r") + indent + QStringLiteral("Mancano: ") +
                    missing.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(", "));
        dialogs().message(this, text, QStringLiteral("Verbalux - Errore di Installazione."),
                          MsgIcon::Error);
        terminated_ = true;
        return;
    }
    // B.6: the player delivers its events on the GUI thread.
    player_->setOnNewFFTData(
        [this](const TBandOut& bands) { Guard([&] { BASSPlayer1NewFFTData(bands); }); });
    player_->setOnPlayEnd([this] { Guard([this] { BASSPlayer1PlayEnd(); }); });
    player_->setOnOutputChanged([this](bool heard) { Guard([&] { SoundOutputChanged(heard); }); });
    // B.7: the engine initialises its output device by itself.
    // B.8, B.9
    CreateScopes();
    CreateBasicImage();
    ShowBackground();
    WS.BandPeaks.fill(0.0f);
    WS.BandPeakAges.fill(0);
    // B.10
    for (QWidget* b : std::initializer_list<QWidget*>{
             ui_.btnFile, ui_.btnPlay, ui_.btnPause, ui_.btnStop, ui_.btnCtrlRighe, ui_.BtnSinc,
             ui_.btnCancellaRigaEvidenziata, ui_.btnCaricaRighe})
        b->setCursor(Qt::PointingHandCursor);
    // B.11
    OpenDialogFilter = QString::fromLatin1(kOpenDialogFilter);
    // B.12
    WS.ProgramVersion = platform_.fileVersion;
    WS.BuildLabel = MakeBuildLabel(WS.ProgramVersion);
    WS.ShortVersion = MakeShortVersion(WS.BuildLabel);
    // B.13
    if (platform_.createUpdater)
        updater_ = platform_.createUpdater();
    if (updater_) {
        updater_->onBeginUpgrade = [this] { Guard([this] { AutoUpgraderProBeginUpgrade(); }); };
        updater_->onLaterUpgrade = [this] { Guard([this] { AutoUpgraderProLaterUpgrade(); }); };
        updater_->onAborted = [this] { Guard([this] { AutoUpgraderProAborted(); }); };
        // The version passed to the updater is trimmed of surrounding spaces.
        updater_->configure(WS.ProgramVersion.trimmed(), platform_.updateInfoAddress);
        updater_->startAutomaticCheck(1000);
    }
    // B.14
    ui_.LabelVersione->setText(WS.ProgramVersion);
    if (platform_.createPointerLock)
        pointerLock_ = platform_.createPointerLock();
    // B.15
    WS.MediaOpen = false;
    WS.MediaFiles.clear();
    WS.SelStart = 0;
    WS.SelEnd = 0;
    WS.Capture.lastCaptured = {1, 1};
    WS.Capture.requested = false;
    WS.CursorIndicatorActive = false;
    syncRows_.clear();
    WS.MediaKind.clear();
    WS.PointerFree = true;
    WS.ReloadAfterReview = false;
    WS.ReviewSaved = false;
    WS.CursorIndicatorOn = false;
    WS.Volume = 127;
    // Signals are already connected here, so tbVolumeChange runs if this changes the slider's
    // value.
    ui_.tbVolume->setValue(127);
    WS.FirstActivation = true;
    // Runs last, once the state it may read has been reset.
    StartQuickControls();
}

// Does its work only on the first activation, which both showEvent and changeEvent can trigger.
// FirstActivation then turns every later call into a no-op. The control word saved here is
// restored by FormClose.
void TfrmMain::FormActivate() {
    if (!WS.FirstActivation)
        return;
    // C.1, C.2
    WS.SavedFPUControlWord = GetFpuControlWord();
    if (HasFpuControlWord())
        SetFpuControlWord(kFpuControlWord);
    // C.3
    if (WS.UpgradeInProgress) {
        ChiudeTutto();
        close();
    }
    // C.4
    WS.FirstActivation = false;
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (WS.FirstActivation) {
        QMetaObject::invokeMethod(
            this, [this] { Guard([this] { FormActivate(); }); }, Qt::QueuedConnection);
    }
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The player panel spans the whole width at a height of 82 pixels.
    ui_.PanelPlayer->setGeometry(0, 0, width(), 82);
}

void TfrmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guard([this] { FormActivate(); });
}

// Releases everything held for the open recording: the player, the video graph, the word processor
// link and the list windows. The program keeps running. Used before close by mnuEsceClick and by
// FormActivate.
void TfrmMain::ChiudeTutto() {
    // D.1
    if (player_) {
        player_->stop();
        player_->close();
    }
    // D.2
    ShowBackground();
    // D.3
    if (VideoGraph* graph = Graph(); graph && graph->active()) {
        graph->clearGraph();
        graph->setActive(false);
    }
    // D.4 .. D.6
    ui_.btnPlay->setEnabled(false);
    WS.InterventionsLoaded = false;
    WS.SyncFileLoaded = false;
    ui_.EditFile->setText(QString());
    // D.7
    DisconnectWord();
    // D.8
    if (w_.frmInterventi && w_.frmInterventi->isVisible()) {
        w_.frmInterventi->close();
        w_.frmInterventi->ListBoxInterventi->clear();
    }
    if (w_.frmVideoInterventi && w_.frmVideoInterventi->isVisible()) {
        w_.frmVideoInterventi->close();
        w_.frmVideoInterventi->ListBoxInterventi->clear();
    }
    // D.9, D.10
    TimerVideo->stop();
    WS.LastHighlight.reset();
    // What the closed recording's threads freed goes back to the system.
    ReleaseFreeHeap();
}

// Also reached from btnEsceClick and from EndFromOutside.
void TfrmMain::mnuEsceClick() {
    ChiudeTutto();
    close();
}

void TfrmMain::btnEsceClick() {
    mnuEsceClick();
}

// closed_ makes FormClose run only once, however many close events arrive. EndFromOutside reads it
// too. quit then ends the event loop.
void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    event->accept();
    QApplication::quit();
}

// The player is released and WS.AudioPlayer cleared together, because the field points into
// player_. The FPU word is restored only if the first activation saved it. The video window drops
// its graph before the graph is destroyed.
void TfrmMain::FormClose() {
    // E.1 .. E.5
    TimerVideo->stop();
    hotKeys_.reset();
    player_.reset();
    WS.AudioPlayer = nullptr;
    WS.BackgroundImage = QImage();
    WS.FrameImage = QImage();
    WS.BarImage = QImage();
    if (HasFpuControlWord() && !WS.FirstActivation)
        SetFpuControlWord(WS.SavedFPUControlWord);
    if (videoGraph_) {
        videoGraph_->clearGraph();
        videoGraph_->setActive(false);
        if (w_.frmVideoInterventi)
            w_.frmVideoInterventi->detachGraph();
        videoGraph_.reset();
    }
}

// What the user reads when a handler fails: what happened and what to do
// next, then the technical reason on a line of its own.
QString FailureReport(FailureKind kind, const QString& reason) {
    const QString indent(16, QLatin1Char(' '));
    QString text;
    switch (kind) {
    case FailureKind::WordProcessor:
        text = QStringLiteral("Attenzione! Il collegamento con l'elaboratore di testi si è "
                              "interrotto.\r") +
               indent +
               QStringLiteral("Riaprire la registrazione: l'elaboratore di testi viene avviato "
                              "di nuovo\r") +
               indent +
               QStringLiteral("e le righe già sincronizzate restano salvate nel file di "
                              "sincronizzazione.");
        break;
    case FailureKind::Other:
        text = QStringLiteral("Attenzione! L'operazione non è riuscita.\r") + indent +
               QStringLiteral("Riprovare; se il problema si ripete, riaprire la registrazione.");
        break;
    }
    // A reason that is empty or only spaces adds no detail line.
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral("\r\r") + indent + QStringLiteral("Dettaglio: ") + reason.trimmed();
    return text;
}

// The catch clauses are tried in order, so the word processor exceptions are matched before the
// general std::exception. Any other exception type leaves Guard.
void TfrmMain::Guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const WordEnded&) {
        // Said once, as when the word processor's end is noticed by itself.
        WordApplicationEventsQuit();
    } catch (const WordError& e) {
        // what() is read as UTF-8.
        ReportError(FailureReport(FailureKind::WordProcessor, QString::fromUtf8(e.what())));
    } catch (const std::exception& e) {
        ReportError(FailureReport(FailureKind::Other, QString::fromUtf8(e.what())));
    }
}

void TfrmMain::ReportError(const QString& text) {
    // Every failure reported through Guard appears in this error box, titled "Verbalux".
    dialogs().message(this, text, QStringLiteral("Verbalux"), MsgIcon::Error);
}

} // namespace verbalux
