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
    JvCopyFixedCheckListBoxRowSync = new QListWidget(this);
    JvCopyFixedCheckListBoxRowSync->setObjectName(QStringLiteral("JvCopyFixedCheckListBoxRowSync"));
    JvCopyFixedCheckListBoxRowSync->hide();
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
    // Every change of a tick is copied to the hidden twin at once.
    connect(JvFixedCheckListBoxRowSync, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) {
                const int row = JvFixedCheckListBoxRowSync->row(item);
                if (QListWidgetItem* twin = JvCopyFixedCheckListBoxRowSync->item(row))
                    twin->setCheckState(item->checkState());
            });
    connect(btnElimina, &QPushButton::clicked, this,
            [this] { main_->Guard([this] { btnEliminaClick(); }); });
    connect(btnSalva, &QPushButton::clicked, this,
            [this] { main_->Guard([this] { btnSalvaClick(); }); });
    connect(btnEsce, &QPushButton::clicked, this, &TFormCtrlRowSync::btnEsceClick);
    FormCreate();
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

void TFormCtrlRowSync::ClearRows() {
    JvFixedCheckListBoxRowSync->clear();
    JvCopyFixedCheckListBoxRowSync->clear();
}

void TFormCtrlRowSync::AddRow(const QString& text) {
    for (QListWidget* list : {JvFixedCheckListBoxRowSync, JvCopyFixedCheckListBoxRowSync}) {
        auto* item = new QListWidgetItem(text, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
}

void TFormCtrlRowSync::btnEliminaClick() {
    QList<QByteArray>& lines = main_->WS.SyncLines;
    const QList<QByteArray> copy = lines;
    const int n = JvFixedCheckListBoxRowSync->count();
    auto ticked = [](QListWidget* list, int i) {
        return list->item(i)->checkState() == Qt::Checked;
    };
    lines.clear();
    for (int i = 0; i < n; ++i) {
        if (ticked(JvFixedCheckListBoxRowSync, i) && i < copy.size())
            lines.append(copy.at(i));
    }
    QStringList kept;
    for (int i = 0; i < JvCopyFixedCheckListBoxRowSync->count(); ++i) {
        if (ticked(JvCopyFixedCheckListBoxRowSync, i))
            kept << JvCopyFixedCheckListBoxRowSync->item(i)->text();
    }
    ClearRows();
    for (const QString& text : kept)
        AddRow(text);
}

void TFormCtrlRowSync::btnSalvaClick() {
    if (main_->WS.SyncLines.isEmpty())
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
