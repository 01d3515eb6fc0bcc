#include "windows/UnitCtrlRowSync.h"

#include "app/FormMain.h"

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
    connect(btnEsce, &QPushButton::clicked, this, &QDialog::reject);
    FormCreate();
}

void TFormCtrlRowSync::FormCreate() {
    for (QPushButton* b : {btnElimina, btnSalva, btnEsce})
        b->setCursor(Qt::PointingHandCursor);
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

} // namespace verbalux
