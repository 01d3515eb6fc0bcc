/*
 * Docks an interventions list above a video picture, hands the picture to the bar's video graph,
 * and reports list clicks, graph completion, activation and closing as signals. The constructor
 * builds a vertical splitter and both context menus and wires their actions; FormCreate then sets
 * up the app bar and leaves the window hidden and disabled. Each show or activation runs
 * FormActivate, which ticks the aspect item matching the display's mode. Closing leaves full
 * screen, emits closed and hands the window to CloseListWindow, while detachGraph, also run by the
 * destructor, unhooks the graph's frame sink and completion callback.
 */
#include "windows/UnitVideoInterventi.h"

#include "widgets/ColumnListBox.h"
#include "widgets/VideoDisplay.h"

#include <QAction>
#include <QActionGroup>
#include <QCloseEvent>
#include <QFrame>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace verbalux {

TfrmVideoInterventi::TfrmVideoInterventi(const AppBarFactory& createAppBar, VideoGraph* graph)
    : QWidget(nullptr, Qt::Window | Qt::WindowSystemMenuHint), graph_(graph) {
    setObjectName(QStringLiteral("frmVideoInterventi"));
    setWindowTitle(QStringLiteral("Verbalux - Scaletta Interventi"));
    resize(294, 637);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->setHandleWidth(5);
    ListBoxInterventi = MakeInterventionsList(Splitter1);
    PanelVideo = new QFrame(Splitter1);
    PanelVideo->setObjectName(QStringLiteral("PanelVideo"));
    PanelVideo->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PanelVideo->setLineWidth(3);
    PanelVideo->setStyleSheet(QStringLiteral("QFrame#PanelVideo { background: black; }"));
    auto* panelLayout = new QVBoxLayout(PanelVideo);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    DSVideoWindowEx1 = new VideoDisplay(PanelVideo);
    panelLayout->addWidget(DSVideoWindowEx1);
    // Without a graph the display is laid out but receives no frames.
    if (graph_) {
        graph_->setFrameSink(DSVideoWindowEx1);
        graph_->setColorControl(ColorControl{});
    }
    Splitter1->addWidget(ListBoxInterventi);
    Splitter1->addWidget(PanelVideo);
    // The list keeps its 358 px however tall the docked window is; the
    // picture takes the rest.
    Splitter1->setStretchFactor(0, 0);
    Splitter1->setStretchFactor(1, 1);
    // The picture gets the height left over: 637 window height minus the 358 px list minus the 5
    // px handle gives 274 px.
    Splitter1->setSizes({358, 637 - 358 - 5});
    layout->addWidget(Splitter1);

    PopupMenu = new QMenu(this);
    mnuEsce = PopupMenu->addAction(QStringLiteral("Chiude Scaletta"));
    PopupMenu->setDefaultAction(mnuEsce);
    connect(ListBoxInterventi, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(ListBoxInterventi->mapToGlobal(pos)); });
    connect(mnuEsce, &QAction::triggered, this, &TfrmVideoInterventi::mnuEsceClick);
    connect(ListBoxInterventi, &ColumnListBox::clicked, this,
            &TfrmVideoInterventi::ListBoxInterventiClick);
    PopupMenuVideo = new QMenu(this);
    auto* ratios = new QActionGroup(this);
    ratios->setExclusive(true);
    pmnStretched = PopupMenuVideo->addAction(QStringLiteral("STRETCHED"));
    pmnLetterBox = PopupMenuVideo->addAction(QStringLiteral("LETTER BOX"));
    pmnCrop = PopupMenuVideo->addAction(QStringLiteral("CROP"));
    // One exclusive group holds the three modes, so checking one unchecks the other two.
    for (QAction* a : {pmnStretched, pmnLetterBox, pmnCrop}) {
        a->setCheckable(true);
        ratios->addAction(a);
    }
    PopupMenuVideo->addSeparator();
    pmnFullScreen = PopupMenuVideo->addAction(QStringLiteral("Tutto Schermo"));
    pmnClose = PopupMenuVideo->addAction(QStringLiteral("Chiude"));
    DSVideoWindowEx1->setPopupMenu(PopupMenuVideo);
    // Connects each menu action to a member handler that takes no arguments.
    auto on = [this](QAction* action, void (TfrmVideoInterventi::*handler)()) {
        connect(action, &QAction::triggered, this, handler);
    };
    on(pmnStretched, &TfrmVideoInterventi::pmnStretchedClick);
    on(pmnLetterBox, &TfrmVideoInterventi::pmnLetterBoxClick);
    on(pmnCrop, &TfrmVideoInterventi::pmnCropClick);
    on(pmnFullScreen, &TfrmVideoInterventi::pmnFullScreenClick);
    on(pmnClose, &TfrmVideoInterventi::pmnCloseClick);
    if (graph_)
        graph_->setOnGraphComplete([this] { emit graphComplete(); });
    FormCreate(createAppBar);
}

TfrmVideoInterventi::~TfrmVideoInterventi() {
    detachGraph();
}

void TfrmVideoInterventi::detachGraph() {
    if (!graph_)
        return;
    graph_->setFrameSink(nullptr);
    graph_->setOnGraphComplete({});
    graph_ = nullptr;
}

void TfrmVideoInterventi::FormCreate(const AppBarFactory& createAppBar) {
    if (createAppBar)
        appBar_ = createAppBar(this);
    // appBar_ stays null when no factory is given or the factory returns none, and then the window
    // is not docked.
    if (appBar_) {
        appBar_->setAlwaysOnTop(true);
        appBar_->setAutoHide(true);
        appBar_->setFlags(abf::AllowLeft | abf::AllowRight);
        appBar_->setVertDockSizes(50, 292, 500);
        appBar_->setEdge(AppBarEdge::Left);
        appBar_->setSlideEffect(false);
    }
    hide();
    setEnabled(false);
    // reapply runs after hide() and setEnabled(false), once every bar setting is in place.
    if (appBar_)
        appBar_->reapply();
}

void TfrmVideoInterventi::mnuEsceClick() {
    close();
}

void TfrmVideoInterventi::ListBoxInterventiClick() {
    // itemIndex is negative when no row is selected, and then nothing is emitted.
    const int i = ListBoxInterventi->itemIndex();
    if (i >= 0)
        emit interventionChosen(i);
}

void TfrmVideoInterventi::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void TfrmVideoInterventi::FormActivate() {
    const QList<QAction*> ratios = {pmnStretched, pmnLetterBox, pmnCrop};
    // The display's mode, cast to int, picks the menu item, so this list must keep the TRatioModes
    // order: rmLetterBox picks pmnLetterBox only while both come second.
    ratios.at(static_cast<int>(DSVideoWindowEx1->aspectRatio()))->setChecked(true);
    emit activated();
}

// The bar windows never take the keyboard focus, so being shown stands for
// being activated.
void TfrmVideoInterventi::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    FormActivate();
}

void TfrmVideoInterventi::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange also fires when the window loses activation; isActiveWindow keeps only the
    // gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

void TfrmVideoInterventi::pmnStretchedClick() {
    // These handlers can also be called directly, not only from the menu, so each ticks its own
    // item so the menu stays in step with the display.
    pmnStretched->setChecked(true);
    DSVideoWindowEx1->setAspectRatio(TRatioModes::rmStretched);
}

void TfrmVideoInterventi::pmnLetterBoxClick() {
    pmnLetterBox->setChecked(true);
    DSVideoWindowEx1->setAspectRatio(TRatioModes::rmLetterBox);
}

void TfrmVideoInterventi::pmnCropClick() {
    pmnCrop->setChecked(true);
    DSVideoWindowEx1->setAspectRatio(TRatioModes::rmCrop);
}

void TfrmVideoInterventi::pmnFullScreenClick() {
    DSVideoWindowEx1->toggleFullScreen();
}

void TfrmVideoInterventi::pmnCloseClick() {
    close();
}

void TfrmVideoInterventi::FormClose() {
    // The picture goes back into the window before the window hides.
    if (DSVideoWindowEx1->fullScreen())
        DSVideoWindowEx1->setFullScreen(false);
    // closed is emitted before CloseListWindow, while the window is still shown.
    emit closed();
    CloseListWindow(this, appBar_.get());
}

} // namespace verbalux
