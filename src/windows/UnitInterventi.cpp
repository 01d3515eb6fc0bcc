#include "windows/UnitInterventi.h"

#include "app/FormMain.h"
#include "widgets/ColumnListBox.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QVBoxLayout>

#include <limits>

namespace verbalux {

ColumnListBox* MakeInterventionsList(QWidget* parent) {
    auto* list = new ColumnListBox(
        {{QStringLiteral("Intervento"), 198}, {QStringLiteral("Momento"), 85}}, parent);
    list->setObjectName(QStringLiteral("ListBoxInterventi"));
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    return list;
}

TfrmInterventi::TfrmInterventi(TfrmMain* main)
    : QWidget(nullptr, Qt::Window | Qt::WindowCloseButtonHint), main_(main) {
    setObjectName(QStringLiteral("frmInterventi"));
    setWindowTitle(QStringLiteral("Verbalux - Scaletta Interventi"));
    resize(295, 534);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ListBoxInterventi = MakeInterventionsList(this);
    layout->addWidget(ListBoxInterventi);
    PopupMenu = new QMenu(this);
    mnuEsce = PopupMenu->addAction(QStringLiteral("Chiude Scaletta"));
    PopupMenu->setDefaultAction(mnuEsce);
    connect(ListBoxInterventi, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { PopupMenu->popup(ListBoxInterventi->mapToGlobal(pos)); });
    connect(mnuEsce, &QAction::triggered, this, &TfrmInterventi::mnuEsceClick);
    connect(ListBoxInterventi, &ColumnListBox::clicked, this,
            [this] { main_->Guard([this] { ListBoxInterventiClick(); }); });
    FormCreate();
}

TfrmInterventi::~TfrmInterventi() = default;

void TfrmInterventi::FormCreate() {
    if (main_->platform().createAppBar)
        appBar_ = main_->platform().createAppBar(this);
    if (appBar_) {
        appBar_->setFlags(abf::AllowLeft | abf::AllowRight);
        appBar_->setVertDockSizes(50, 292, 500);
        appBar_->setAlwaysOnTop(true);
        appBar_->setAutoHide(true);
        appBar_->setSlideEffect(false);
        appBar_->setEdge(AppBarEdge::Right);
    }
    hide();
    setEnabled(false);
    if (appBar_)
        appBar_->reapply();
}

void TfrmInterventi::mnuEsceClick() {
    close();
}

void TfrmInterventi::ListBoxInterventiClick() {
    WorkState& ws = main_->WS;
    const int i = ListBoxInterventi->itemIndex();
    // Without a sample rate there is no millisecond to go to.
    if (!ws.InterventionsLoaded || i < 0 || i >= ws.InterventionTimes.size() || ws.SampleRate <= 0)
        return;
    // The millisecond after the time; the largest time has no millisecond after it.
    const int64_t ms = ws.InterventionTimes.at(i) / ws.SampleRate;
    main_->SeekToSliderValue(ms < std::numeric_limits<int64_t>::max() ? ms + 1 : ms);
}

void TfrmInterventi::closeEvent(QCloseEvent* event) {
    FormClose();
    event->accept();
}

void CloseListWindow(TfrmMain* main, QWidget* window, AppBar* bar) {
    main->mnuVisScalettaInterventi->setEnabled(true);
    if (bar) {
        bar->setAutoHide(true);
        bar->reapply();
    }
    window->hide();
    window->setEnabled(false);
}

void TfrmInterventi::FormClose() {
    CloseListWindow(main_, this, appBar_.get());
}

} // namespace verbalux
