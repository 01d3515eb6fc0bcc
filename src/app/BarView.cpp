// Building the bar's widgets and menus.

#include "app/BarView.h"

#include "widgets/Led.h"
#include "widgets/LedMatrix.h"
#include "widgets/LedNumber.h"
#include "widgets/PaintBox.h"
#include "widgets/Panel.h"
#include "widgets/PositionBar.h"

#include <QAction>
#include <QBoxLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace verbalux {

namespace {

// The layout that holds `widget`, searched from `layout` down.
QLayout* LayoutHolding(QLayout* layout, QWidget* widget) {
    // Items that are widgets or spacers have no layout, so the recursion arrives here with null
    // and that branch gives nothing.
    if (!layout)
        return nullptr;
    // indexOf sees only direct items. Deeper items are found by recursing into nested layouts in
    // item order, so the first holder met depth-first is returned.
    if (layout->indexOf(widget) >= 0)
        return layout;
    for (int i = 0; i < layout->count(); ++i) {
        if (QLayout* found = LayoutHolding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    // Nothing held the widget; the caller then leaves its label out of any layout.
    return nullptr;
}

} // namespace

// Every rule carries the #BtnSinc selector, so the sheet styles this button alone. %1 takes any
// CSS colour (build passes "skyblue"). The :disabled rule overrides the colour, so a disabled
// button looks the same whatever colour was given.
void BarView::PaintBtnSinc(const QString& colour) const {
    BtnSinc->setStyleSheet(
        QStringLiteral("QPushButton#BtnSinc { font-weight: bold; color: black; background: %1; "
                       "border: 2px outset #808080; border-radius: 3px; }"
                       "QPushButton#BtnSinc:pressed { border-style: inset; }"
                       "QPushButton#BtnSinc:disabled { color: #c8c8c8; background: #484848; "
                       "border: 1px solid #6a6a6a; }")
            .arg(colour));
}

// The object name is what style-sheet selectors such as #btnEsce match. NoFocus keeps the button
// from taking keyboard focus when clicked. The given parent only holds the button until a layout
// or setParent places it elsewhere.
QToolButton* BarView::MakeButton(QWidget* parent, const QString& name, const QString& hint,
                                 const QString& text) const {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setToolTip(hint);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// The order of the steps matters. BuildMenus needs BtnSinc and PanelDisplay, which are set earlier
// in this method. BuildQuickControls needs VrNumTraFS, placed in its layout, and mnuEsce from
// BuildMenus.
void BarView::build(QWidget* bar) {
    // Every colour of the bar belongs to its own widgets (painted panels,
    // palettes, style sheets with the widget's own selector): nothing set on the
    // window itself, which would reach its menus, dialogs and hints.
    bar->setAttribute(Qt::WA_AlwaysShowToolTips);
    const QColor white(255, 255, 255);
    const QColor grey(160, 160, 160);
    // Only WindowText changes, on the widget's own palette, in keeping with the rule above.
    auto textColour = [](QWidget* w, const QColor& colour) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, colour);
        w->setPalette(p);
    };

    // The panel is 82 px high; the docked bar shows its top 80.
    auto* panelPlayer = new Panel(bar);
    panelPlayer->setBevel(Panel::Bevel::Raised);
    panelPlayer->setBorder(true);
    PanelPlayer = panelPlayer;
    PanelPlayer->setObjectName(QStringLiteral("PanelPlayer"));
    // The panel is placed by fixed geometry, not by a layout on the bar.
    PanelPlayer->setGeometry(0, 0, 1024, 82);
    auto* row = new QHBoxLayout(PanelPlayer);
    // The vertical margins add up to the panel's height: 4 + 72 (the fixed height of the inner
    // panels) + 6 = 82.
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
    // Each counter is a separate widget sharing one tooltip; only the range's maximum differs
    // between them.
    auto makeCounter = [&](const QString& name, int maximum) {
        auto* n = new LedNumber(panelCounter);
        n->setObjectName(name);
        n->setDigits(2);
        n->setRange(0, maximum);
        n->setToolTip(QStringLiteral("Tempo Trascorso"));
        return n;
    };
    // A widget can sit in only one place, so each separator is a new label; the counters use
    // three.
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
    // Stretch 1 lets the counter panel take the width the fixed-size panels leave. At 1024 px:
    // 1024 − 8 (margins) − 6 (three gaps of 2) − 377 − 390 − 30 = 213 px.
    row->addWidget(panelCounter, 1);

    // Display panel: header, gauge, stream displays, name, version, LED, slider, volume.
    auto* panelDisplay = new Panel(PanelPlayer);
    panelDisplay->setObjectName(QStringLiteral("PanelDisplay"));
    panelDisplay->setGradient(white, grey);
    panelDisplay->setFixedSize(377, 72);
    // With CustomContextMenu, a right-click emits customContextMenuRequested instead of showing a
    // default menu; BuildMenus connects that signal.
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
    // The 91×24 box centred in this 101×34 frame leaves 5 px on every side: (101 − 91) / 2 and (34
    // − 24) / 2.
    gaugeFrame->setFixedSize(101, 34);
    GaugePaintBox = new PaintBox(gaugeFrame);
    GaugePaintBox->setObjectName(QStringLiteral("GaugePaintBox"));
    GaugePaintBox->setFixedSize(91, 24);
    auto* gaugeLayout = new QHBoxLayout(gaugeFrame);
    gaugeLayout->setContentsMargins(0, 0, 0, 0);
    gaugeLayout->addWidget(GaugePaintBox, 0, Qt::AlignCenter);
    displayRow->addWidget(gaugeFrame);
    auto* infoCol = new QVBoxLayout;
    infoCol->setSpacing(2);
    auto* streamRow = new QHBoxLayout;
    streamRow->setSpacing(2);
    EditKbps = new LedNumber(panelDisplay);
    EditKbps->setObjectName(QStringLiteral("EditKbps"));
    EditKbps->setStyle(LedNumber::Style::Digits5x7);
    EditKbps->setDigits(3);
    // Three digits hold up to 999; the Hz display below has five digits for values up to 99999.
    EditKbps->setRange(0, 999);
    EditKbps->setToolTip(QStringLiteral("Campionatura (Kbps)"));
    streamRow->addWidget(EditKbps);
    // Derived from the bar's font, so only the size and weight are forced.
    QFont small = bar->font();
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
    // The empty 0..0 range keeps the bar from moving until a range is set on it.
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
    // A page step of 1 makes a click on the groove move the volume one unit of 0..255, not a large
    // jump.
    tbVolume->setRange(0, 255);
    tbVolume->setPageStep(1);
    tbVolume->setFixedHeight(14);
    tbVolume->setToolTip(QStringLiteral("Volume"));
    tbVolume->setCursor(Qt::PointingHandCursor);
    tbVolume->setFocusPolicy(Qt::NoFocus);
    positionRow->addWidget(tbVolume, 1);
    displayCol->addLayout(positionRow);
    row->addWidget(panelDisplay);
    // Stored only after it is filled in; BuildMenus connects its context-menu signal through this
    // pointer.
    PanelDisplay = panelDisplay;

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
    // These buttons start as children of the bar; the layouts below reparent them into the panels
    // they are added to.
    btnCancellaRigaEvidenziata =
        MakeButton(bar, QStringLiteral("btnCancellaRigaEvidenziata"),
                   QStringLiteral("Cancella Ultima Evidenziazione"), QStringLiteral("\u21B6"));
    btnCaricaRighe = MakeButton(bar, QStringLiteral("btnCaricaRighe"),
                                QStringLiteral("Carica Ultima Sincronizzazione Salvata"),
                                QStringLiteral("\u21BB"));
    btnCtrlRighe =
        MakeButton(bar, QStringLiteral("btnCtrlRighe"),
                   QStringLiteral("Controlla Righe Sincronizzate"), QStringLiteral("\u2611"));
    btnFile = MakeButton(bar, QStringLiteral("btnFile"), QStringLiteral("Apre File"),
                         QStringLiteral("\u23FB"));
    btnPlay = MakeButton(bar, QStringLiteral("btnPlay"), QStringLiteral("Play"),
                         QStringLiteral("\u25B6"));
    btnPause = MakeButton(bar, QStringLiteral("btnPause"), QStringLiteral("Pausa"),
                          QStringLiteral("\u23F8"));
    btnStop = MakeButton(bar, QStringLiteral("btnStop"), QStringLiteral("Stop"),
                         QStringLiteral("\u23F9"));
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
        p.button->setIcon(bar->style()->standardIcon(p.picture));
    // The three row buttons stand on a white-to-grey gradient of their own.
    auto* rowButtons = new Panel(panelSync);
    rowButtons->setObjectName(QStringLiteral("PanelRowButtons"));
    rowButtons->setGradient(white, grey);
    rowButtons->setBevel(Panel::Bevel::Raised);
    auto* rowButtonsLayout = new QHBoxLayout(rowButtons);
    rowButtonsLayout->setContentsMargins(2, 2, 2, 2);
    rowButtonsLayout->setSpacing(1);
    for (QToolButton* b : {btnCancellaRigaEvidenziata, btnCaricaRighe, btnCtrlRighe}) {
        // Auto-raise draws these buttons flat on the gradient until the pointer is over them.
        b->setAutoRaise(true);
        rowButtonsLayout->addWidget(b);
    }
    buttonRow->addWidget(rowButtons);
    // Fixed at 34 px wide; the vertical Expanding policy lets them fill the row's height.
    for (QToolButton* b : {btnFile, btnPlay, btnPause, btnStop}) {
        b->setFixedWidth(34);
        b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
        buttonRow->addWidget(b);
    }
    BtnSinc = new QPushButton(QStringLiteral("Sincronizza"), panelSync);
    BtnSinc->setObjectName(QStringLiteral("BtnSinc"));
    BtnSinc->setFocusPolicy(Qt::NoFocus);
    BtnSinc->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Painted before being disabled, so the colour is already in the sheet when the button is
    // later enabled.
    PaintBtnSinc(QStringLiteral("skyblue"));
    BtnSinc->setEnabled(false);
    // Stretch 1 gives "Sincronizza" all the width the other buttons in the row leave.
    buttonRow->addWidget(BtnSinc, 1);
    syncCol->addLayout(buttonRow, 1);
    row->addWidget(panelSync);

    auto* panelBtnEsce = new Panel(PanelPlayer);
    panelBtnEsce->setObjectName(QStringLiteral("PanelBtnEsce"));
    panelBtnEsce->setFixedSize(30, 72);
    btnEsce = MakeButton(bar, QStringLiteral("btnEsce"), QStringLiteral("Esce"),
                         QStringLiteral("\u2715"));
    // The geometry fills the 30×72 panel exactly; the panel has no layout, so the button keeps
    // this geometry after the move below.
    btnEsce->setGeometry(0, 0, 30, 72);
    btnEsce->setParent(panelBtnEsce);
    btnEsce->setCursor(Qt::PointingHandCursor);
    btnEsce->setStyleSheet(QStringLiteral(
        "QToolButton#btnEsce { color: black; font-weight: bold; border: 1px solid gray; "
        "border-radius: 6px; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 white, stop:1 #a0a0a0); }"
        "QToolButton#btnEsce:pressed { background: #a0a0a0; }"));
    row->addWidget(panelBtnEsce);

    // Menus come after the widgets because they connect to PanelDisplay, panelSync and BtnSinc.
    BuildMenus(bar, panelSync);
    BuildQuickControls(bar);
}

void BarView::BuildMenus(QWidget* bar, QWidget* panelSync) {
    // The context menu.
    PopupMenu = new QMenu(bar);
    mnuVisScalettaInterventi =
        PopupMenu->addAction(QStringLiteral("Visualizza Scaletta Interventi/Display Video"));
    // The default action is drawn in bold in the menu.
    PopupMenu->setDefaultAction(mnuVisScalettaInterventi);
    PopupMenu->addSeparator();
    mnuVisFileAudio = PopupMenu->addAction(QStringLiteral("Visualizza Scaletta File Media"));
    mnuEsportaSincronizzazione =
        PopupMenu->addAction(QStringLiteral("Esporta Sincronizzazione\u2026"));
    mnuEsportaSincronizzazione->setIcon(bar->style()->standardIcon(QStyle::SP_DialogSaveButton));
    mnuPubblicaSeduta = PopupMenu->addAction(QStringLiteral("Pubblica Seduta\u2026"));
    PopupMenu->addSeparator();
    mnuVisIndicatoreCursoreTesto =
        PopupMenu->addAction(QStringLiteral("Visualizza Indicatore Cursore Testo"));
    mnuVisIndicatoreCursoreTesto->setCheckable(true);
    // The action is checkable but starts disabled.
    mnuVisIndicatoreCursoreTesto->setEnabled(false);
    PopupMenu->addSeparator();
    mnuSempreinPrimoPiano = PopupMenu->addAction(QStringLiteral("Sempre in Primo Piano"));
    mnuSempreinPrimoPiano->setCheckable(true);
    PopupMenu->addSeparator();
    mnuCredits = PopupMenu->addAction(QStringLiteral("Informazioni su Verbalux"));
    PopupMenu->addSeparator();
    mnuEsce = PopupMenu->addAction(QStringLiteral("Esce"));
    mnuVisScalettaInterventi->setIcon(bar->style()->standardIcon(QStyle::SP_FileDialogListView));
    mnuVisFileAudio->setIcon(bar->style()->standardIcon(QStyle::SP_DirOpenIcon));
    mnuVisIndicatoreCursoreTesto->setIcon(bar->style()->standardIcon(QStyle::SP_ArrowRight));
    mnuSempreinPrimoPiano->setIcon(bar->style()->standardIcon(QStyle::SP_TitleBarShadeButton));
    mnuCredits->setIcon(bar->style()->standardIcon(QStyle::SP_MessageBoxInformation));
    mnuEsce->setIcon(bar->style()->standardIcon(QStyle::SP_DialogCloseButton));
    // Returns a slot for one source widget. The click position arrives in that widget's
    // coordinates, so it is mapped to the screen before the shared menu pops up.
    auto popup = [menu = PopupMenu](QWidget* from) {
        return [menu, from](const QPoint& pos) { menu->popup(from->mapToGlobal(pos)); };
    };
    // Using the bar as context ties each connection's lifetime to the bar.
    QObject::connect(PanelDisplay, &QWidget::customContextMenuRequested, bar, popup(PanelDisplay));
    QObject::connect(panelSync, &QWidget::customContextMenuRequested, bar, popup(panelSync));

    PopupMenuBtnSync = new QMenu(bar);
    miAgganciaMouse = PopupMenuBtnSync->addAction(QStringLiteral("Aggancia Mouse"));
    PopupMenuBtnSync->setDefaultAction(miAgganciaMouse);
    BtnSinc->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(BtnSinc, &QWidget::customContextMenuRequested, bar,
                     [menu = PopupMenuBtnSync, button = BtnSinc](const QPoint& pos) {
                         menu->popup(button->mapToGlobal(pos));
                     });

    // Automatic synchronisation, before "Sempre in Primo Piano".
    mnuSincronizzazioneAutomatica =
        new QAction(QStringLiteral("Sincronizzazione Automatica…"), bar);
    mnuSincronizzazioneAutomatica->setEnabled(false);
    PopupMenu->insertAction(mnuSempreinPrimoPiano, mnuSincronizzazioneAutomatica);
    PopupMenu->insertSeparator(mnuSempreinPrimoPiano);
}

void BarView::BuildQuickControls(QWidget* bar) {
    // The speed, beside the time counters, shown while it is not the normal one.
    LabelVelocita = new QLabel(VrNumTraFS->parentWidget());
    LabelVelocita->setObjectName(QStringLiteral("LabelVelocita"));
    LabelVelocita->setToolTip(QStringLiteral("Velocità di riproduzione"));
    LabelVelocita->setStyleSheet(QStringLiteral("color: yellow; font-weight: bold;"));
    LabelVelocita->hide();
    // Finds timeRow, which is nested inside counterCol, and inserts the label right after FS. The
    // items are label 0, spacing 1, HH 2 … FS 8, so the label lands at index 9, before the
    // stretch. If no layout is found, the label stays unlaid and hidden.
    if (auto* row = qobject_cast<QBoxLayout*>(
            LayoutHolding(VrNumTraFS->parentWidget()->layout(), VrNumTraFS)))
        row->insertWidget(row->indexOf(VrNumTraFS) + 1, LabelVelocita);

    // The menu entries go before "Esce".
    auto add = [this, bar](const QString& text, QStyle::StandardPixmap picture) {
        QAction* a = new QAction(bar->style()->standardIcon(picture), text, PopupMenu);
        PopupMenu->insertAction(mnuEsce, a);
        return a;
    };
    // These two entries start with no text; only their icons show.
    mnuIndietro = add(QString(), QStyle::SP_MediaSeekBackward);
    mnuAvanti = add(QString(), QStyle::SP_MediaSeekForward);
    mnuPiuVeloce = add(QStringLiteral("Più Veloce"), QStyle::SP_ArrowUp);
    mnuPiuLento = add(QStringLiteral("Più Lento"), QStyle::SP_ArrowDown);
    mnuAscoltaDallaRiga = add(QStringLiteral("Ascolta dalla Riga"), QStyle::SP_MediaVolume);
    mnuSeguiIlTesto = add(QStringLiteral("Segui il Testo"), QStyle::SP_FileDialogContentsView);
    mnuSeguiIlTesto->setCheckable(true);
    PopupMenu->insertSeparator(mnuEsce);
    mnuImpostazioni = add(QStringLiteral("Impostazioni\u2026"), QStyle::SP_FileDialogInfoView);
    // The resulting tail reads "Credits, separator, the six quick entries, separator,
    // Impostazioni, separator, Esce".
    PopupMenu->insertSeparator(mnuEsce);
}

} // namespace verbalux
