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

const char* const kOpenDialogFilter =
    "Files Audio (*.wav;*.mp1;*.mp2;*.mp3;*.wma;*.cda;*.ogg)|*.wav;*.mp1;*.mp2;*.mp3;*.wma;*.cda;"
    "*.ogg|Files Video (*.avi;*.mpg;*.wmv;*.vob;*.divx;*.xvid)|*.avi;*.mpg;*.wmv;*.vob;*.divx;*."
    "xvid|";

QString MakeBuildLabel(const QString& programVersion) {
    return QStringLiteral("Build: ") + programVersion;
}

QString MakeShortVersion(const QString& buildLabel) {
    return buildLabel.mid(7, 3);
}

TfrmMain::TfrmMain(Platform platform)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus),
      platform_(std::move(platform)) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Verbalux"));
    setAcceptDrops(true);
    BuildControls();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    // The link and the player go before the windows they talk to.
    if (WordApp) {
        try {
            WordApp->unsubscribe();
        } catch (const std::exception&) {
        }
    }
}

// "Sincronizza" in the given colour while it can be pressed; greyed, flat and
// dimmed while it cannot, so the two states never look alike.
void TfrmMain::PaintBtnSinc(const QString& colour) {
    BtnSinc->setStyleSheet(
        QStringLiteral("QPushButton#BtnSinc { font-weight: bold; color: black; background: %1; "
                       "border: 2px outset #808080; border-radius: 3px; }"
                       "QPushButton#BtnSinc:pressed { border-style: inset; }"
                       "QPushButton#BtnSinc:disabled { color: #c8c8c8; background: #484848; "
                       "border: 1px solid #6a6a6a; }")
            .arg(colour));
}

QToolButton* TfrmMain::MakeButton(const QString& name, const QString& hint, const QString& text) {
    auto* b = new QToolButton(this);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

void TfrmMain::BuildControls() {
    // Every colour of the bar belongs to its own widgets (painted panels,
    // palettes, style sheets with the widget's own selector): nothing set on the
    // window itself, which would reach its menus, dialogs and hints.
    setAttribute(Qt::WA_AlwaysShowToolTips);
    const QColor white(255, 255, 255);
    const QColor grey(160, 160, 160);
    auto textColour = [](QWidget* w, const QColor& colour) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, colour);
        w->setPalette(p);
    };

    // The panel is 82 px high; the docked bar shows its top 80.
    auto* panelPlayer = new Panel(this);
    panelPlayer->setBevel(Panel::Bevel::Raised);
    panelPlayer->setBorder(true);
    PanelPlayer = panelPlayer;
    PanelPlayer->setObjectName(QStringLiteral("PanelPlayer"));
    PanelPlayer->setGeometry(0, 0, 1024, 82);
    auto* row = new QHBoxLayout(PanelPlayer);
    row->setContentsMargins(4, 4, 4, 6);
    row->setSpacing(2);

    // Counter panel: file name above the elapsed time.
    auto* panelCounter = new Panel(PanelPlayer);
    panelCounter->setObjectName(QStringLiteral("PanelCounter"));
    panelCounter->setBevel(Panel::Bevel::Lowered);
    panelCounter->setFixedHeight(72);
    auto* counterCol = new QVBoxLayout(panelCounter);
    counterCol->setContentsMargins(1, 1, 1, 1);
    counterCol->setSpacing(4);
    auto* panelNomeFile = new Panel(panelCounter);
    panelNomeFile->setObjectName(QStringLiteral("PanelNomeFile"));
    panelNomeFile->setGradient(QColor(0, 0, 160), QColor(0, 0, 0), Qt::Horizontal);
    panelNomeFile->setFixedHeight(19);
    auto* nameRow = new QHBoxLayout(panelNomeFile);
    nameRow->setContentsMargins(4, 0, 4, 0);
    EditFile = new QLabel(QStringLiteral("No File"), panelNomeFile);
    EditFile->setObjectName(QStringLiteral("EditFile"));
    EditFile->setFont(QFont(QStringLiteral("MS Serif"), 7));
    EditFile->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    textColour(EditFile, white);
    nameRow->addWidget(EditFile);
    counterCol->addWidget(panelNomeFile);
    auto* timeRow = new QHBoxLayout;
    timeRow->setContentsMargins(4, 0, 4, 0);
    timeRow->setSpacing(1);
    auto* timeLabel = new QLabel(QStringLiteral("Time:"), panelCounter);
    QFont timeFont = timeLabel->font();
    timeFont.setBold(true);
    timeLabel->setFont(timeFont);
    textColour(timeLabel, Qt::red);
    timeRow->addWidget(timeLabel);
    timeRow->addSpacing(4);
    auto makeCounter = [&](const QString& name, int maximum) {
        auto* n = new LedNumber(panelCounter);
        n->setObjectName(name);
        n->setDigits(2);
        n->setRange(0, maximum);
        n->setToolTip(QStringLiteral("Tempo Trascorso"));
        return n;
    };
    auto colon = [&] {
        auto* l = new QLabel(QStringLiteral(":"), panelCounter);
        l->setFont(timeFont);
        textColour(l, QColor(0, 255, 0));
        return l;
    };
    VrNumTraHH = makeCounter(QStringLiteral("VrNumTraHH"), 99);
    VrNumTraMM = makeCounter(QStringLiteral("VrNumTraMM"), 99);
    VrNumTraSS = makeCounter(QStringLiteral("VrNumTraSS"), 99);
    VrNumTraFS = makeCounter(QStringLiteral("VrNumTraFS"), 999);
    timeRow->addWidget(VrNumTraHH);
    timeRow->addWidget(colon());
    timeRow->addWidget(VrNumTraMM);
    timeRow->addWidget(colon());
    timeRow->addWidget(VrNumTraSS);
    timeRow->addWidget(colon());
    timeRow->addWidget(VrNumTraFS);
    timeRow->addStretch();
    counterCol->addLayout(timeRow);
    counterCol->addStretch();
    row->addWidget(panelCounter, 1);

    // Display panel: header, gauge, stream displays, name, version, LED, slider, volume.
    auto* panelDisplay = new Panel(PanelPlayer);
    panelDisplay->setObjectName(QStringLiteral("PanelDisplay"));
    panelDisplay->setGradient(white, grey);
    panelDisplay->setFixedSize(377, 72);
    panelDisplay->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* displayCol = new QVBoxLayout(panelDisplay);
    displayCol->setContentsMargins(3, 2, 3, 2);
    displayCol->setSpacing(1);
    auto* headerRow = new QHBoxLayout;
    MatrixIntestazioneInterventi = new LedMatrix(33, panelDisplay);
    MatrixIntestazioneInterventi->setObjectName(QStringLiteral("MatrixIntestazioneInterventi"));
    MatrixIntestazioneInterventi->setProperCase(true);
    headerRow->addWidget(MatrixIntestazioneInterventi);
    headerRow->addStretch();
    displayCol->addLayout(headerRow);
    auto* displayRow = new QHBoxLayout;
    displayRow->setSpacing(3);
    // The gauge sits in a small display frame.
    auto* gaugeFrame = new Panel(panelDisplay);
    gaugeFrame->setObjectName(QStringLiteral("GaugeFrame"));
    gaugeFrame->setBevel(Panel::Bevel::Lowered, 2);
    gaugeFrame->setFixedSize(101, 34);
    GaugePaintBox = new PaintBox(gaugeFrame);
    GaugePaintBox->setObjectName(QStringLiteral("GaugePaintBox"));
    GaugePaintBox->setFixedSize(91, 24);
    auto* gaugeLayout = new QHBoxLayout(gaugeFrame);
    gaugeLayout->setContentsMargins(0, 0, 0, 0);
    gaugeLayout->addWidget(GaugePaintBox, 0, Qt::AlignCenter);
    displayRow->addWidget(gaugeFrame);
    connect(GaugePaintBox, &PaintBox::doubleClicked, this,
            [this] { Guard([this] { GaugePaintBoxDblClick(); }); });
    auto* infoCol = new QVBoxLayout;
    infoCol->setSpacing(2);
    auto* streamRow = new QHBoxLayout;
    streamRow->setSpacing(2);
    EditKbps = new LedNumber(panelDisplay);
    EditKbps->setObjectName(QStringLiteral("EditKbps"));
    EditKbps->setStyle(LedNumber::Style::Digits5x7);
    EditKbps->setDigits(3);
    EditKbps->setRange(0, 999);
    EditKbps->setToolTip(QStringLiteral("Campionatura (Kbps)"));
    streamRow->addWidget(EditKbps);
    QFont small = font();
    small.setPointSize(7);
    small.setBold(true);
    auto* kb = new QLabel(QStringLiteral("kb"), panelDisplay);
    kb->setFont(small);
    streamRow->addWidget(kb);
    streamRow->addSpacing(4);
    EditHz = new LedNumber(panelDisplay);
    EditHz->setObjectName(QStringLiteral("EditHz"));
    EditHz->setStyle(LedNumber::Style::Digits5x7);
    EditHz->setDigits(5);
    EditHz->setRange(0, 99999);
    EditHz->setToolTip(QStringLiteral("Frequenza (Herz)"));
    streamRow->addWidget(EditHz);
    auto* hz = new QLabel(QStringLiteral("hz"), panelDisplay);
    hz->setFont(small);
    streamRow->addWidget(hz);
    streamRow->addStretch();
    LabelNamePrg = new QLabel(QStringLiteral("Verbalux"), panelDisplay);
    LabelNamePrg->setObjectName(QStringLiteral("LabelNamePrg"));
    QFont nameFont(QStringLiteral("Times New Roman"), 10);
    nameFont.setBold(true);
    LabelNamePrg->setFont(nameFont);
    LabelNamePrg->setFrameStyle(QFrame::Panel | QFrame::Raised);
    LabelNamePrg->setLineWidth(1);
    LabelNamePrg->setContentsMargins(3, 0, 3, 0);
    LabelNamePrg->setCursor(Qt::PointingHandCursor);
    streamRow->addWidget(LabelNamePrg);
    infoCol->addLayout(streamRow);
    auto* versionRow = new QHBoxLayout;
    versionRow->setSpacing(4);
    LabelVersione = new QLabel(panelDisplay);
    LabelVersione->setObjectName(QStringLiteral("LabelVersione"));
    LabelVersione->setFont(small);
    textColour(LabelVersione, QColor(128, 0, 0));
    versionRow->addWidget(LabelVersione);
    versionRow->addStretch();
    VrLedEsisteFileWordSync = new Led(panelDisplay);
    VrLedEsisteFileWordSync->setObjectName(QStringLiteral("VrLedEsisteFileWordSync"));
    VrLedEsisteFileWordSync->setToolTip(QStringLiteral("Non Esiste Precedente Sincronizzazione"));
    versionRow->addWidget(VrLedEsisteFileWordSync);
    infoCol->addLayout(versionRow);
    displayRow->addLayout(infoCol, 1);
    displayCol->addLayout(displayRow);
    auto* positionRow = new QHBoxLayout;
    positionRow->setSpacing(6);
    SliderPosition = new PositionBar(panelDisplay);
    SliderPosition->setObjectName(QStringLiteral("SliderPosition"));
    SliderPosition->setFixedSize(180, 10);
    SliderPosition->setRange(0, 0);
    SliderPosition->setSingleStep(1);
    SliderPosition->setPageStep(1);
    SliderPosition->setToolTip(QStringLiteral("Posizione"));
    SliderPosition->setCursor(Qt::PointingHandCursor);
    SliderPosition->setFocusPolicy(Qt::NoFocus);
    positionRow->addWidget(SliderPosition);
    tbVolume = new QSlider(Qt::Horizontal, panelDisplay);
    tbVolume->setObjectName(QStringLiteral("tbVolume"));
    tbVolume->setRange(0, 255);
    tbVolume->setPageStep(1);
    tbVolume->setFixedHeight(14);
    tbVolume->setToolTip(QStringLiteral("Volume"));
    tbVolume->setCursor(Qt::PointingHandCursor);
    tbVolume->setFocusPolicy(Qt::NoFocus);
    positionRow->addWidget(tbVolume, 1);
    displayCol->addLayout(positionRow);
    row->addWidget(panelDisplay);

    // Sync panel: current speaker, the three row buttons, transport, "Sincronizza".
    auto* panelSync = new Panel(PanelPlayer);
    panelSync->setObjectName(QStringLiteral("PanelSync"));
    panelSync->setFixedSize(390, 72);
    panelSync->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* syncCol = new QVBoxLayout(panelSync);
    syncCol->setContentsMargins(2, 2, 2, 2);
    syncCol->setSpacing(2);
    MatrixChiParla = new LedMatrix(34, panelSync);
    MatrixChiParla->setObjectName(QStringLiteral("MatrixChiParla"));
    syncCol->addWidget(MatrixChiParla);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(2);
    btnCancellaRigaEvidenziata =
        MakeButton(QStringLiteral("btnCancellaRigaEvidenziata"),
                   QStringLiteral("Cancella Ultima Evidenziazione"), QStringLiteral("\u21B6"));
    btnCaricaRighe = MakeButton(QStringLiteral("btnCaricaRighe"),
                                QStringLiteral("Carica Ultima Sincronizzazione Salvata"),
                                QStringLiteral("\u21BB"));
    btnCtrlRighe =
        MakeButton(QStringLiteral("btnCtrlRighe"), QStringLiteral("Controlla Righe Sincronizzate"),
                   QStringLiteral("\u2611"));
    btnFile = MakeButton(QStringLiteral("btnFile"), QStringLiteral("Apre File"),
                         QStringLiteral("\u23FB"));
    btnPlay =
        MakeButton(QStringLiteral("btnPlay"), QStringLiteral("Play"), QStringLiteral("\u25B6"));
    btnPause =
        MakeButton(QStringLiteral("btnPause"), QStringLiteral("Pausa"), QStringLiteral("\u23F8"));
    btnStop =
        MakeButton(QStringLiteral("btnStop"), QStringLiteral("Stop"), QStringLiteral("\u23F9"));
    // Pictures for the buttons whose symbols the bar's fonts may lack.
    const struct {
        QToolButton* button;
        QStyle::StandardPixmap picture;
    } pictures[] = {
        {btnCancellaRigaEvidenziata, QStyle::SP_ArrowBack},
        {btnCaricaRighe, QStyle::SP_BrowserReload},
        {btnCtrlRighe, QStyle::SP_FileDialogDetailedView},
        {btnFile, QStyle::SP_DialogOpenButton},
        {btnPlay, QStyle::SP_MediaPlay},
        {btnPause, QStyle::SP_MediaPause},
        {btnStop, QStyle::SP_MediaStop},
    };
    for (const auto& p : pictures)
        p.button->setIcon(style()->standardIcon(p.picture));
    // The three row buttons stand on a white-to-grey gradient of their own.
    auto* rowButtons = new Panel(panelSync);
    rowButtons->setObjectName(QStringLiteral("PanelRowButtons"));
    rowButtons->setGradient(white, grey);
    rowButtons->setBevel(Panel::Bevel::Raised);
    auto* rowButtonsLayout = new QHBoxLayout(rowButtons);
    rowButtonsLayout->setContentsMargins(2, 2, 2, 2);
    rowButtonsLayout->setSpacing(1);
    for (QToolButton* b : {btnCancellaRigaEvidenziata, btnCaricaRighe, btnCtrlRighe}) {
        b->setAutoRaise(true);
        rowButtonsLayout->addWidget(b);
    }
    buttonRow->addWidget(rowButtons);
    for (QToolButton* b : {btnFile, btnPlay, btnPause, btnStop}) {
        b->setFixedWidth(34);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        buttonRow->addWidget(b);
    }
    BtnSinc = new QPushButton(QStringLiteral("Sincronizza"), panelSync);
    BtnSinc->setObjectName(QStringLiteral("BtnSinc"));
    BtnSinc->setFocusPolicy(Qt::NoFocus);
    BtnSinc->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    PaintBtnSinc(QStringLiteral("skyblue"));
    BtnSinc->setEnabled(false);
    buttonRow->addWidget(BtnSinc, 1);
    syncCol->addLayout(buttonRow, 1);
    row->addWidget(panelSync);

    auto* panelBtnEsce = new Panel(PanelPlayer);
    panelBtnEsce->setObjectName(QStringLiteral("PanelBtnEsce"));
    panelBtnEsce->setFixedSize(30, 72);
    btnEsce =
        MakeButton(QStringLiteral("btnEsce"), QStringLiteral("Esce"), QStringLiteral("\u2715"));
    btnEsce->setGeometry(0, 0, 30, 72);
    btnEsce->setParent(panelBtnEsce);
    btnEsce->setCursor(Qt::PointingHandCursor);
    btnEsce->setStyleSheet(QStringLiteral(
        "QToolButton#btnEsce { color: black; font-weight: bold; border: 1px solid gray; "
        "border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 white, stop:1 #a0a0a0); }"
        "QToolButton#btnEsce:pressed { background: #a0a0a0; }"));
    row->addWidget(panelBtnEsce);

    // The context menu.
    PopupMenu = new QMenu(this);
    mnuVisScalettaInterventi =
        PopupMenu->addAction(QStringLiteral("Visualizza Scaletta Interventi/Display Video"));
    PopupMenu->setDefaultAction(mnuVisScalettaInterventi);
    PopupMenu->addSeparator();
    mnuVisFileAudio = PopupMenu->addAction(QStringLiteral("Visualizza Scaletta File Media"));
    mnuEsportaSincronizzazione =
        PopupMenu->addAction(QStringLiteral("Esporta Sincronizzazione\u2026"));
    mnuEsportaSincronizzazione->setIcon(style()->standardIcon(QStyle::SP_DialogSaveButton));
    connect(PopupMenu, &QMenu::aboutToShow, this,
            [this] { mnuEsportaSincronizzazione->setEnabled(CanExportSync()); });
    PopupMenu->addSeparator();
    mnuVisIndicatoreCursoreTesto =
        PopupMenu->addAction(QStringLiteral("Visualizza Indicatore Cursore Testo"));
    mnuVisIndicatoreCursoreTesto->setCheckable(true);
    mnuVisIndicatoreCursoreTesto->setEnabled(false);
    PopupMenu->addSeparator();
    mnuSempreinPrimoPiano = PopupMenu->addAction(QStringLiteral("Sempre in Primo Piano"));
    mnuSempreinPrimoPiano->setCheckable(true);
    PopupMenu->addSeparator();
    mnuCredits = PopupMenu->addAction(QStringLiteral("Informazioni su Verbalux"));
    PopupMenu->addSeparator();
    mnuEsce = PopupMenu->addAction(QStringLiteral("Esce"));
    mnuVisScalettaInterventi->setIcon(style()->standardIcon(QStyle::SP_FileDialogListView));
    mnuVisFileAudio->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
    mnuVisIndicatoreCursoreTesto->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    mnuSempreinPrimoPiano->setIcon(style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    mnuCredits->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    mnuEsce->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    auto popup = [this](QWidget* from) {
        return [this, from](const QPoint& pos) { PopupMenu->popup(from->mapToGlobal(pos)); };
    };
    connect(panelDisplay, &QWidget::customContextMenuRequested, this, popup(panelDisplay));
    connect(panelSync, &QWidget::customContextMenuRequested, this, popup(panelSync));

    PopupMenuBtnSync = new QMenu(this);
    miAgganciaMouse = PopupMenuBtnSync->addAction(QStringLiteral("Aggancia Mouse"));
    PopupMenuBtnSync->setDefaultAction(miAgganciaMouse);
    BtnSinc->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(BtnSinc, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenuBtnSync->popup(BtnSinc->mapToGlobal(pos)); });

    TimerVideo = new QTimer(this);
    TimerVideo->setObjectName(QStringLiteral("TimerVideo"));
    TimerVideo->setInterval(100);
    dxfTimerRicaricaRighe = new QTimer(this);
    dxfTimerRicaricaRighe->setObjectName(QStringLiteral("dxfTimerRicaricaRighe"));
    dxfTimerRicaricaRighe->setSingleShot(true);
    dxfTimerRicaricaRighe->setInterval(3000);

    ConnectControls();
    CreaMenuSincronizzazioneAutomatica();
    BuildQuickControls();
}

void TfrmMain::ConnectControls() {
    auto on = [this](auto* sender, auto signal, void (TfrmMain::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { Guard([this, handler] { (this->*handler)(); }); });
    };
    on(btnEsce, &QToolButton::clicked, &TfrmMain::btnEsceClick);
    on(mnuEsce, &QAction::triggered, &TfrmMain::mnuEsceClick);
    on(btnFile, &QToolButton::clicked, &TfrmMain::btnFileClick);
    on(btnPlay, &QToolButton::clicked, &TfrmMain::btnPlayClick);
    on(btnPause, &QToolButton::clicked, &TfrmMain::btnPauseClick);
    on(btnStop, &QToolButton::clicked, &TfrmMain::btnStopClick);
    on(tbVolume, &QSlider::valueChanged, &TfrmMain::tbVolumeChange);
    on(TimerVideo, &QTimer::timeout, &TfrmMain::TimerVideoTimer);
    on(mnuVisScalettaInterventi, &QAction::triggered, &TfrmMain::mnuVisScalettaInterventiClick);
    on(BtnSinc, &QPushButton::clicked, &TfrmMain::BtnSincClick);
    on(btnCaricaRighe, &QToolButton::clicked, &TfrmMain::btnCaricaRigheClick);
    on(btnCancellaRigaEvidenziata, &QToolButton::clicked,
       &TfrmMain::btnCancellaRigaEvidenziataClick);
    on(btnCtrlRighe, &QToolButton::clicked, &TfrmMain::btnCtrlRigheClick);
    on(dxfTimerRicaricaRighe, &QTimer::timeout, &TfrmMain::dxfTimerRicaricaRigheEndOfTime);
    on(mnuVisIndicatoreCursoreTesto, &QAction::triggered,
       &TfrmMain::mnuVisIndicatoreCursoreTestoClick);
    on(miAgganciaMouse, &QAction::triggered, &TfrmMain::miAgganciaMouseClick);
    on(mnuSempreinPrimoPiano, &QAction::triggered, &TfrmMain::mnuSempreinPrimoPianoClick);
    on(mnuCredits, &QAction::triggered, &TfrmMain::mnuCreditsClick);
    on(mnuVisFileAudio, &QAction::triggered, &TfrmMain::mnuVisFileAudioClick);
    on(mnuEsportaSincronizzazione, &QAction::triggered, &TfrmMain::mnuEsportaSincronizzazioneClick);
    LabelNamePrg->installEventFilter(this);
    BtnSinc->installEventFilter(this);

    // The slider reports what moved it, and closes every move with scEndScroll.
    connect(static_cast<PositionBar*>(SliderPosition), &PositionBar::scrolled, this,
            [this](TScrollCode code, int position) {
                Guard([&] { SliderPositionScroll(code, position); });
            });
}

bool TfrmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == LabelNamePrg && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        Guard([this] { LabelNamePrgClick(); });
        return true;
    }
    if (watched == BtnSinc) {
        if (event->type() == QEvent::Enter) {
            PaintBtnSinc(QStringLiteral("yellow"));
        } else if (event->type() == QEvent::Leave) {
            PaintBtnSinc(QStringLiteral("skyblue"));
            Guard([this] { BtnSincMouseLeave(); });
        }
    }
    return QWidget::eventFilter(watched, event);
}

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
        appBar_->enableDragFrom(PanelPlayer->findChild<QWidget*>(QStringLiteral("PanelDisplay")));
    }
    // B.2
    WS.UpgradeInProgress = false;
    // B.3, B.4: the player finds its engine by itself.
    if (platform_.createAudioPlayer)
        player_ = platform_.createAudioPlayer();
    WS.AudioPlayer = player_.get();
    // B.5
    if (!player_ || player_->engineVersion().isEmpty()) {
        const QString indent(16, QLatin1Char(' '));
        QString text = QStringLiteral("Impossibile caricare il decoder.\r") + indent +
                       QStringLiteral("Installare i componenti mancanti del motore multimediale "
                                      "(GStreamer) e avviare di nuovo Verbalux.");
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
    // B.7: the engine initialises its output device by itself.
    // B.8, B.9
    CreateScopes();
    CreateBasicImage();
    ShowBackground();
    WS.BandPeaks.fill(0.0f);
    WS.BandPeakAges.fill(0);
    // B.10
    for (QWidget* b :
         std::initializer_list<QWidget*>{btnFile, btnPlay, btnPause, btnStop, btnCtrlRighe, BtnSinc,
                                         btnCancellaRigaEvidenziata, btnCaricaRighe})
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
        updater_->configure(WS.ProgramVersion.trimmed(), platform_.updateInfoAddress);
        updater_->startAutomaticCheck(1000);
    }
    // B.14
    LabelVersione->setText(WS.ProgramVersion);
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
    tbVolume->setValue(127);
    WS.FirstActivation = true;
    StartQuickControls();
}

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
    PanelPlayer->setGeometry(0, 0, width(), 82);
}

void TfrmMain::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Guard([this] { FormActivate(); });
}

void TfrmMain::ChiudeTutto() {
    // D.1
    if (player_) {
        player_->stop();
        player_->close();
    }
    // D.2
    ShowBackground();
    // D.3
    if (w_.frmVideoInterventi) {
        VideoGraph* graph = w_.frmVideoInterventi->FilterGraph1.get();
        if (graph && graph->active()) {
            graph->clearGraph();
            graph->setActive(false);
        }
    }
    // D.4 .. D.6
    btnPlay->setEnabled(false);
    WS.InterventionsLoaded = false;
    WS.SyncFileLoaded = false;
    EditFile->setText(QString());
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

void TfrmMain::mnuEsceClick() {
    ChiudeTutto();
    close();
}

void TfrmMain::btnEsceClick() {
    mnuEsceClick();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    if (!closed_) {
        closed_ = true;
        FormClose();
    }
    event->accept();
    QApplication::quit();
}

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
    if (w_.frmVideoInterventi && w_.frmVideoInterventi->FilterGraph1) {
        w_.frmVideoInterventi->FilterGraph1->clearGraph();
        w_.frmVideoInterventi->FilterGraph1->setActive(false);
        w_.frmVideoInterventi->FilterGraph1.reset();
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
    if (!reason.trimmed().isEmpty())
        text += QStringLiteral("\r\r") + indent + QStringLiteral("Dettaglio: ") + reason.trimmed();
    return text;
}

void TfrmMain::Guard(const std::function<void()>& handler) {
    try {
        handler();
    } catch (const WordEnded&) {
        // Said once, as when the word processor's end is noticed by itself.
        WordApplicationEventsQuit();
    } catch (const WordError& e) {
        ReportError(FailureReport(FailureKind::WordProcessor, QString::fromUtf8(e.what())));
    } catch (const std::exception& e) {
        ReportError(FailureReport(FailureKind::Other, QString::fromUtf8(e.what())));
    }
}

void TfrmMain::ReportError(const QString& text) {
    dialogs().message(this, text, QStringLiteral("Verbalux"), MsgIcon::Error);
}

} // namespace verbalux
