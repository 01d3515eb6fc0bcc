#include "windows/UnitCtrlRowSync.h"

#include "app/FormMain.h"
#include "windows/Placement.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace verbalux {

TFormCtrlRowSync::TFormCtrlRowSync(TfrmMain* main) : QDialog(main), main_(main) {
    setObjectName(QStringLiteral("FormCtrlRowSync"));
    setWindowTitle(QStringLiteral("Verbalux - Controlla/Modifica Righe Sincronizzate"));
    resize(546, 391);
    setMinimumSize(546, 391);
    auto* row = new QHBoxLayout(this);
    JvFixedCheckListBoxRowSync = new QListWidget(this);
    JvFixedCheckListBoxRowSync->setObjectName(QStringLiteral("JvFixedCheckListBoxRowSync"));
    row->addWidget(JvFixedCheckListBoxRowSync, 1);
    auto* panel = new QWidget(this);
    panel->setFixedWidth(82);
    auto* buttons = new QVBoxLayout(panel);
    btnElimina = new QPushButton(QStringLiteral("&Elimina"), panel);
    btnElimina->setObjectName(QStringLiteral("btnElimina"));
    btnElimina->setToolTip(QStringLiteral("Elimina Righe Non Selezionate senza Salvare"));
    btnSalva = new QPushButton(QStringLiteral("&Salva"), panel);
    btnSalva->setObjectName(QStringLiteral("btnSalva"));
    btnSalva->setToolTip(QStringLiteral("Salva Righe Sincronizzate e Ricarica Sincronizzazione"));
    btnEsce = new QPushButton(QStringLiteral("&Esce"), panel);
    btnEsce->setObjectName(QStringLiteral("btnEsce"));
    for (QPushButton* b : {btnElimina, btnSalva, btnEsce}) {
        b->setMinimumHeight(60);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    row->addWidget(panel);
    // A tick confirms its row; the list follows every change of the rows.
    SyncRowModel& rows = main_->syncRows();
    connect(JvFixedCheckListBoxRowSync, &QListWidget::itemChanged, this,
            [this, &rows](QListWidgetItem* item) {
                rows.setConfirmed(JvFixedCheckListBoxRowSync->row(item),
                                  item->checkState() == Qt::Checked);
            });
    connect(&rows, &SyncRowModel::rowsReset, this, &TFormCtrlRowSync::ListRows);
    connect(&rows, &SyncRowModel::rowsAppended, this,
            [this](qsizetype first, qsizetype) { ListRowsFrom(first); });
    connect(&rows, &SyncRowModel::rowRemoved, this,
            [this](qsizetype row) { delete JvFixedCheckListBoxRowSync->takeItem(int(row)); });
    connect(&rows, &SyncRowModel::confirmedChanged, this, [this](qsizetype row, bool on) {
        if (QListWidgetItem* item = JvFixedCheckListBoxRowSync->item(int(row)))
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    connect(btnElimina, &QPushButton::clicked, this,
            [this] { main_->Guard([this] { btnEliminaClick(); }); });
    connect(btnSalva, &QPushButton::clicked, this,
            [this] { main_->Guard([this] { btnSalvaClick(); }); });
    connect(btnEsce, &QPushButton::clicked, this, &TFormCtrlRowSync::btnEsceClick);
    FormCreate();
    ListRows();
}

void TFormCtrlRowSync::FormCreate() {
    for (QPushButton* b : {btnElimina, btnSalva, btnEsce})
        b->setCursor(Qt::PointingHandCursor);
}

void TFormCtrlRowSync::showEvent(QShowEvent* event) {
    // Centred on the desktop, not on the bar that owns it.
    CentreOnScreen(this, main_);
    QDialog::showEvent(event);
}

void TFormCtrlRowSync::ListRows() {
    JvFixedCheckListBoxRowSync->clear();
    ListRowsFrom(0);
}

void TFormCtrlRowSync::ListRowsFrom(qsizetype first) {
    const SyncRowModel& rows = main_->syncRows();
    for (qsizetype i = first; i < rows.size(); ++i) {
        // Whole before it joins the list, so that no half-made tick is reported.
        auto* item = new QListWidgetItem(main_->ReviewRowText(rows.at(i).record));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(rows.at(i).confirmed ? Qt::Checked : Qt::Unchecked);
        JvFixedCheckListBoxRowSync->addItem(item);
    }
}

void TFormCtrlRowSync::btnEliminaClick() {
    main_->syncRows().dropUnconfirmed();
}

void TFormCtrlRowSync::btnSalvaClick() {
    if (main_->syncRows().isEmpty())
        return;
    const QString indent(16, QLatin1Char(' '));
    const QString text =
        QStringLiteral("Attenzione! Si stà procedendo al salvataggio della sincronizzazione\r") +
        indent + QStringLiteral("delle sole righe selezionate.\r\r") + indent +
        QStringLiteral("Questo comporterà anche la chiusura e la riapertura del documento Word\r") +
        indent + QStringLiteral("con la nuova evidenziazione delle righe salvate.\r\r") + indent +
        QStringLiteral("Procedo ?");
    if (main_->dialogs().message(this, text,
                                 QStringLiteral("Verbalux - Salva e Ricarica Righe Sincronizzate"),
                                 MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    main_->WS.ReviewSaved = true;
    btnEliminaClick();
    accept();
}

void TFormCtrlRowSync::btnEsceClick() {
    reject();
}

} // namespace verbalux
