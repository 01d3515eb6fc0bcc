/*
 * A dialog showing each row of a SyncRowModel as a checkable list item, in the model's order, with
 * rowText_ turning a row's record into the item's text. Ticks go back into the model through
 * setConfirmed or confirmInReview, and the model's reset, append, remove, change and confirmation
 * signals keep the items in step, so list index and row index stay equal. Elimina drops the
 * unconfirmed rows, Salva asks first and then emits reviewSaved, drops them and accepts, Esce
 * rejects, and Verifica only emits checkRequested.
 */
#include "windows/UnitCtrlRowSync.h"

#include "windows/Placement.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace verbalux {

TFormCtrlRowSync::TFormCtrlRowSync(QWidget* bar, Dialogs& dialogs, SyncRowModel& rows,
                                   RowText rowText)
    : QDialog(bar), bar_(bar), dialogs_(dialogs), rows_(rows), rowText_(std::move(rowText)) {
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
    btnVerifica = new QPushButton(QStringLiteral("&Verifica"), panel);
    btnVerifica->setObjectName(QStringLiteral("btnVerifica"));
    btnVerifica->setToolTip(QStringLiteral("Verifica Righe: ascolta e sposta le righe dubbie"));
    for (QPushButton* b : {btnElimina, btnSalva, btnEsce, btnVerifica}) {
        b->setMinimumHeight(60);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    row->addWidget(panel);
    // A tick confirms its row (a person's tick on a row in doubt confirms
    // its place too); the list follows every change of the rows.
    connect(JvFixedCheckListBoxRowSync, &QListWidget::itemChanged, this,
            [this, &rows](QListWidgetItem* item) {
                const qsizetype row = JvFixedCheckListBoxRowSync->row(item);
                // A tick on an in-range unconfirmed row goes to confirmInReview. Every other case
                // (an untick, a tick on a row already confirmed, a text change from rowChanged)
                // passes the item's current tick to setConfirmed.
                if (item->checkState() == Qt::Checked && row >= 0 && row < rows.size() &&
                    !rows.at(row).confirmed)
                    rows.confirmInReview(row);
                else
                    rows.setConfirmed(row, item->checkState() == Qt::Checked);
            });
    connect(&rows, &SyncRowModel::rowsReset, this, &TFormCtrlRowSync::ListRows);
    connect(&rows, &SyncRowModel::rowsAppended, this,
            [this](qsizetype first, qsizetype) { ListRowsFrom(first); });
    connect(&rows, &SyncRowModel::rowRemoved, this,
            [this](qsizetype row) { delete JvFixedCheckListBoxRowSync->takeItem(int(row)); });
    connect(&rows, &SyncRowModel::rowChanged, this, [this](qsizetype row) {
        // item() returns null for an index outside the list, so such signals are ignored.
        if (QListWidgetItem* item = JvFixedCheckListBoxRowSync->item(int(row)))
            item->setText(rowText_(rows_.at(row).record));
    });
    connect(&rows, &SyncRowModel::confirmedChanged, this, [this](qsizetype row, bool on) {
        if (QListWidgetItem* item = JvFixedCheckListBoxRowSync->item(int(row)))
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    });
    connect(btnElimina, &QPushButton::clicked, this, &TFormCtrlRowSync::btnEliminaClick);
    connect(btnSalva, &QPushButton::clicked, this, &TFormCtrlRowSync::btnSalvaClick);
    connect(btnEsce, &QPushButton::clicked, this, &TFormCtrlRowSync::btnEsceClick);
    connect(btnVerifica, &QPushButton::clicked, this, &TFormCtrlRowSync::checkRequested);
    FormCreate();
    // The list is filled once at construction; later changes arrive through the signals above.
    ListRows();
}

void TFormCtrlRowSync::FormCreate() {
    for (QPushButton* b : {btnElimina, btnSalva, btnEsce, btnVerifica})
        b->setCursor(Qt::PointingHandCursor);
}

void TFormCtrlRowSync::showEvent(QShowEvent* event) {
    // Centred on the desktop, not on the bar that owns it.
    CentreOnScreen(this, bar_);
    QDialog::showEvent(event);
}

void TFormCtrlRowSync::ListRows() {
    // clear() deletes the old items before the list is rebuilt from row 0.
    JvFixedCheckListBoxRowSync->clear();
    ListRowsFrom(0);
}

void TFormCtrlRowSync::ListRowsFrom(qsizetype first) {
    // A const reference, so the rows are only read here.
    const SyncRowModel& rows = rows_;
    for (qsizetype i = first; i < rows.size(); ++i) {
        // Whole before it joins the list, so that no half-made tick is reported.
        auto* item = new QListWidgetItem(rowText_(rows.at(i).record));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(rows.at(i).confirmed ? Qt::Checked : Qt::Unchecked);
        JvFixedCheckListBoxRowSync->addItem(item);
    }
}

void TFormCtrlRowSync::btnEliminaClick() {
    rows_.dropUnconfirmed();
}

void TFormCtrlRowSync::btnSalvaClick() {
    // With no rows there is nothing to save, and no question is asked.
    if (rows_.isEmpty())
        return;
    // The message's lines are joined with carriage returns, and each line after the first is
    // indented by these 16 spaces.
    const QString indent(16, QLatin1Char(' '));
    const QString text =
        QStringLiteral("Attenzione! Si stà procedendo al salvataggio della sincronizzazione\r") +
        indent + QStringLiteral("delle sole righe selezionate.\r\r") + indent +
        QStringLiteral("Questo comporterà anche la chiusura e la riapertura del documento Word\r") +
        indent + QStringLiteral("con la nuova evidenziazione delle righe salvate.\r\r") + indent +
        QStringLiteral("Procedo ?");
    // Any answer but Ok leaves the rows and the dialog as they were.
    if (dialogs_.message(this, text,
                         QStringLiteral("Verbalux - Salva e Ricarica Righe Sincronizzate"),
                         MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
        return;
    // The signal goes out while the model still holds every row; the unconfirmed ones are dropped
    // only afterwards, then the dialog closes as accepted.
    emit reviewSaved();
    btnEliminaClick();
    accept();
}

void TFormCtrlRowSync::btnEsceClick() {
    // Closing discards nothing; the model keeps whatever was ticked or dropped.
    reject();
}

} // namespace verbalux
