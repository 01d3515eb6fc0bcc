#pragma once
// The main bar: the one controller of the program. It owns the work record,
// the audio player and the video graph, the word-processor link and the sync
// rows in memory.
// Its widgets are built by its view (BarView.h); what they do is here.
// Its methods are spread over files by concern: shell.cpp (start-up, shutdown,
// menu), opening.cpp (opening a recording and its companions), transport.cpp
// (play, pause, stop, seeking, volume), speaker.cpp (counters and the current
// speaker), gauge.cpp (the sound gauge), menu.cpp (the bar's menu, the About
// box, updates), interventions.cpp, sync.cpp (the sync
// file), wordlink.cpp (the word-processor link and its events).

#include "app/BarView.h"
#include "app/Platform.h"
#include "app/WorkState.h"
#include "follow/TextFollower.h"
#include "settings/Preferences.h"
#include "sync/SyncRowModel.h"
#include "vis/circle_vis.h"
#include "vis/osc_vis.h"
#include "widgets/PositionBar.h"

#include <QByteArray>
#include <QDialog>
#include <QImage>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QMenu;
class QAction;
class QDragEnterEvent;
class QDropEvent;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;
class QToolButton;

class QProgressDialog;

namespace verbalux {

class LedNumber;
class LedMatrix;
class Led;
class PaintBox;
class TAbout;
class TfrmInterventi;
class TfrmFileAudio;
class TFormCtrlRowSync;
class TFormShape;
class TFormVerificaRighe;
class TfrmVideoInterventi;
class TfrmImpostazioni;

// The open dialog's filter: audio first, then video, with a trailing separator.
extern const char* const kOpenDialogFilter;

// Replaces tabs, an LF before a CR, and CRs by `width` spaces each.
QString CleanRowText(QString text, uint8_t width);

// The two columns of an intervention's row, "Intervento;Momento", split two
// characters before the label's first colon.
QString InterventionRowText(const QString& label);

// A handler's failure as the user reads it: what happened, what to do next
// and, on a line of its own, the technical reason.
enum class FailureKind { WordProcessor, Other };
QString FailureReport(FailureKind kind, const QString& reason);

class TfrmMain : public QWidget, public WordApplicationEvents {
    Q_OBJECT
public:
    // Builds the bar and runs its creation handler. When the audio engine is
    // missing the handler reports it and terminated() is true: nothing more may
    // be done with the bar but destroying it.
    explicit TfrmMain(Platform platform);
    ~TfrmMain() override;

    bool terminated() const { return terminated_; }

    // The other windows, created after the bar (see CreateWindows).
    struct Windows {
        TAbout* About = nullptr;
        TfrmInterventi* frmInterventi = nullptr;
        TfrmFileAudio* frmFileAudio = nullptr;
        TFormCtrlRowSync* FormCtrlRowSync = nullptr;
        TFormShape* FormShape = nullptr;
        TfrmVideoInterventi* frmVideoInterventi = nullptr;
        TFormVerificaRighe* FormVerificaRighe = nullptr;
    };
    // Takes the windows and connects what they report to the bar's handlers.
    void setWindows(const Windows& windows);
    const Windows& windows() const { return w_; }

    const Platform& platform() const { return platform_; }
    Dialogs& dialogs() const { return *platform_.dialogs; }

    // The work record.
    WorkState WS;
    // The rows of the open recording's sync file.
    SyncRowModel& syncRows() { return syncRows_; }
    const SyncRowModel& syncRows() const { return syncRows_; }
    // A row's text in the linked document, as the review lists it.
    QString ReviewRowText(const SyncRecord& record) const;
    // The word processor while linked.
    std::unique_ptr<WordApplication> WordApp;

    // --- start-up, shutdown, menu (shell.cpp)
    void FormCreate();
    void FormActivate();
    void ChiudeTutto();
    void mnuEsceClick();
    void btnEsceClick();
    void FormClose();
    // Runs a handler; an error that ends it is reported to the user here.
    void Guard(const std::function<void()>& handler);
    void ReportError(const QString& text);

    // --- the sound gauge (gauge.cpp)
    // Creates the two scopes with the paint box's size at that moment.
    void CreateScopes();
    void CreateBasicImage();
    void ShowBackground();
    void GaugePaintBoxDblClick();
    // The drawing step of the spectrum event: one frame in the current VisMode.
    void DrawGauge(const TBandOut& bands);
    std::unique_ptr<TOcilloScope> OcilloScope;
    std::unique_ptr<TCircleScope> CircleScope;

    // --- opening a recording (opening.cpp)
    void btnFileClick();
    // Opens files as if chosen in the open dialog; with none, asks with it.
    void OpenChosenFiles(QStringList chosen);
    // Files handed over from outside (the command line, another start of the
    // program, a drop on the bar): the bar comes to the front and opens them
    // once the running handler has returned and no dialog is open.
    void OpenFromOutside(const QStringList& files);
    // A request to end from outside (a signal): the bar ends as with "Esce".
    // A dialog or menu that is open is dismissed first and the handler that
    // opened it returns before the bar closes.
    void EndFromOutside();
    void ImpostaFileAttuale(const QString& path);
    void CaricaScalettaFileMedia(const QStringList& files);
    void ListBoxFileClick();

    // --- transport (transport.cpp)
    void btnPlayClick();
    void btnPauseClick();
    void btnStopClick();
    void AudioPlayerStart();
    void AudioPlayerStop();
    void AudioPlayerPause();
    void AudioPlayerRestart();
    void BASSPlayer1NewFFTData(const TBandOut& bands);
    void BASSPlayer1PlayEnd();
    // The sound output went away (playback goes on silently) or came back.
    void SoundOutputChanged(bool heard);
    void TimerVideoTimer();
    void SliderPositionScroll(TScrollCode code, int& scrollPos);
    void MySliderPositionScroll(int position);
    // Puts the slider at a value (clamped to its range) and seeks there.
    void SeekToSliderValue(int64_t ms);
    void tbVolumeChange();
    void StreamVolumeChange();
    // The video graph the bar plays video recordings with (the video window
    // shows its picture), or null.
    VideoGraph* Graph() const;
    void takeVideoGraph(std::unique_ptr<VideoGraph> graph);
    // Where a slider value lies in the graph (100 ns), when the graph can seek.
    std::optional<int64_t> VideoSeekTarget(int sliderValue) const;

    // --- counters and the current speaker (speaker.cpp)
    void VisChiParla_Time(int64_t position);
    void ChiParla(int64_t t);

    // --- interventions (interventions.cpp)
    void LeggeLista(const QString& path);
    void LeggeIntestazione(const QString& path);
    void mnuVisScalettaInterventiClick();
    // A row of the audio or of the video interventions list was clicked.
    void InterventionChosen(int row);
    void VideoInterventionChosen(int row);

    // --- sync capture, the sync file and re-highlighting (sync.cpp)
    void BtnSincClick();
    void btnCaricaRigheClick();
    void btnCancellaRigaEvidenziataClick();
    void btnCtrlRigheClick();
    // "Verifica Righe": the rows of the open recording checked by ear.
    void ApreVerificaRighe();
    // The check window asks to hear the recording from `position`.
    void AscoltaDa(int64_t position);
    // The check window, when open, shows where the recording plays.
    void ShowPlayingInCheck(int64_t position);
    void dxfTimerRicaricaRigheEndOfTime();

    // --- exporting the synchronisation (exporting.cpp)
    // The recording's sync file and linked document are there to export.
    bool CanExportSync() const;
    void mnuEsportaSincronizzazioneClick();

    // --- publishing the session as an interactive page (publishing.cpp)
    void CreaMenuPubblicaSeduta();
    void mnuPubblicaSedutaClick();

    // --- automatic synchronisation (align.cpp)
    // Connects the automatic synchronisation's menu entry.
    void CreaMenuSincronizzazioneAutomatica();
    void mnuSincronizzazioneAutomaticaClick();

    // --- the bar's menu, the About box and updates (menu.cpp)
    void mnuSempreinPrimoPianoClick();
    void mnuCreditsClick();
    void LabelNamePrgClick();
    void mnuVisFileAudioClick();
    void AutoUpgraderProBeginUpgrade();
    void AutoUpgraderProLaterUpgrade();
    void AutoUpgraderProAborted();

    // --- following the recording in the transcript (following.cpp)
    void mnuSeguiIlTestoClick();
    // The recording is at `position` (ms for audio, 100 ns for video).
    void FollowText(int64_t position);

    // --- text-cursor indicator and pointer lock (pointer.cpp)
    void mnuVisIndicatoreCursoreTestoClick();
    void miAgganciaMouseClick();
    void BtnSincMouseLeave();
    PointerLock* pointerLock() const { return pointerLock_.get(); }

    // --- quick controls: speed, jumps, listening from a line, the settings
    // and the global keys (quickcontrols.cpp)
    void mnuIndietroClick();
    void mnuAvantiClick();
    void mnuPiuVeloceClick();
    void mnuPiuLentoClick();
    void mnuAscoltaDallaRigaClick();
    void mnuImpostazioniClick();
    // A global key was pressed: does what its button or menu entry does.
    void HotKeyPressed(QuickCommand command);
    // Grabs the global keys of Prefs, reporting those that cannot be had, and
    // names the jumps in the menu.
    void ApplyPreferences();
    // Resuming after a pause starts the set number of seconds earlier.
    void StepBackOnResume();
    // A captured position (audio ms, video 100 ns) less the reaction time.
    int64_t ReactionAdjusted(int64_t position) const;
    Preferences Prefs;
    // The playback speed in tenths.
    int SpeedTenths = 10;
    // The settings window, once it was opened.
    TfrmImpostazioni* frmImpostazioni() const;

    // --- word-processor link (wordlink.cpp)
    // True when the transcript is open in the word processor.
    bool ConnectWord();
    // A recording that cannot be played: the no-file state and a message.
    void OpenFailed(const QString& path, bool video, const QString& engineError);
    void ShowOpenedAudio();
    void DisconnectWord();
    void SendToWord(const std::vector<WordCommand>& commands);
    void WordApplicationEventsDocumentOpen();
    bool WordApplicationEventsDocumentBeforeClose();
    bool WordApplicationEventsDocumentBeforeSave();
    void WordApplicationEventsWindowActivate();
    void WordApplicationEventsWindowDeactivate();
    // The word processor ended by itself: said once; sync waits for a reopen.
    void WordApplicationEventsQuit();
    // The selection report that records a sync row (sync.cpp).
    void WordApplicationEventsWindowSelectionChange();
    // The word processor's events; an error ends the handler and is reported.
    void DocumentOpen() override;
    bool DocumentBeforeClose() override;
    bool DocumentBeforeSave() override;
    void WindowActivate() override;
    void WindowDeactivate() override;
    void WindowSelectionChange() override;
    void Quit() override;

    // --- the bar's widgets, built by its view (BarView.cpp)
    const BarView& view() const { return ui_; }

    QTimer* TimerVideo = nullptr;
    QTimer* dxfTimerRicaricaRighe = nullptr;

    // The open dialog's filter, set at start-up.
    QString OpenDialogFilter;

    AppBar* appBar() const { return appBar_.get(); }
    Updater* updater() const { return updater_.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Builds the view, the timers, and connects the widgets to the handlers.
    void BuildControls();
    void ConnectControls();
    void WordStep();
    // Playback started: Play and File off, Stop, Pause and the slider on.
    void ShowPlaying();
    // Holds the pointer on "Sincronizza" again (Confine, then Centre).
    void LockPointerOnSync();
    void SetSyncLed(bool lit);
    // Reads the recording's sync file; the user is told when it does not read
    // well (sync.cpp).
    SyncFileRead ReadSavedRows(const QString& path);
    // Rows appended to the sync file from outside since it was last read or
    // written join the rows held.
    void TakeInOutsideRows();
    // The quick controls' menu entries run their handlers.
    void ConnectQuickControls();
    // Reads the settings and grabs the global keys.
    void StartQuickControls();
    void JumpBy(int64_t ms);
    void SetSpeed(int tenths);
    // Puts the slider and the playback at `ms`, without moving the caret.
    void SeekQuick(int64_t ms);
    // The seek of a slider value, without the word processor's step.
    void SeekPlayback(int position);

    Platform platform_;
    BarView ui_;
    Windows w_;
    std::unique_ptr<AudioPlayer> player_;
    std::unique_ptr<VideoGraph> videoGraph_;
    std::unique_ptr<AppBar> appBar_;
    std::unique_ptr<Updater> updater_;
    std::unique_ptr<PointerLock> pointerLock_;
    std::unique_ptr<HotKeys> hotKeys_;
    // Without a parent: the bar's colours stay on the bar.
    std::unique_ptr<QDialog> frmImpostazioni_;
    bool terminated_ = false;
    // The user was told that the linked word processor is gone.
    bool wordEnded_ = false;
    SyncRowModel syncRows_;
    TextFollower follower_{syncRows_};
    // While a capture is recorded: its text as the word processor selected it.
    std::optional<QString> captureText_;
    bool closed_ = false;
    // Work that turns the event loop while it runs (an automatic sync, an
    // export, a publication): ending the bar waits until it has stopped.
    int workInLoop_ = 0;
    bool endAsked_ = false;
    // Counts one such piece of work while it lives.
    struct WorkInLoop {
        explicit WorkInLoop(TfrmMain& bar) : bar_(bar) { ++bar_.workInLoop_; }
        ~WorkInLoop() { --bar_.workInLoop_; }
        WorkInLoop(const WorkInLoop&) = delete;
        WorkInLoop& operator=(const WorkInLoop&) = delete;
        // The work goes on: neither cancelled nor asked to end with the bar.
        bool goesOn(const QProgressDialog& progress) const;
        // The work's progress window: a window of its own (the bar's colours
        // would cascade into a child), modal, shown at once at 0 of 100.
        static void SetUpWindow(QProgressDialog& progress, const QString& caption);

    private:
        TfrmMain& bar_;
    };
};

} // namespace verbalux
