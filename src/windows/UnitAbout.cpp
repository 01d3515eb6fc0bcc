#include "windows/UnitAbout.h"

#include "app/FormMain.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace verbalux {

TAbout::TAbout(TfrmMain* main) : QDialog(main, Qt::Dialog | Qt::FramelessWindowHint), main_(main) {
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("Verbalux - Credits"));
    setFixedSize(598, 291);
    setModal(true);
    setStyleSheet(QStringLiteral("QDialog { border: 2px inset gray; }"));
    auto* grid = new QGridLayout(this);
    auto* title =
        new QLabel(QStringLiteral("<h1>Verbalux</h1>"
                                  "<p>Sincronizzazione di registrazioni e trascrizioni</p>"),
                   this);
    grid->addWidget(title, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Versione:"), this), 1, 0);
    LMDSimpleLabelVER = new QLabel(this);
    LMDSimpleLabelVER->setObjectName(QStringLiteral("LMDSimpleLabelVER"));
    grid->addWidget(LMDSimpleLabelVER, 1, 1);
    LMDSimpleLabelBuild = new QLabel(this);
    LMDSimpleLabelBuild->setObjectName(QStringLiteral("LMDSimpleLabelBuild"));
    grid->addWidget(LMDSimpleLabelBuild, 2, 0, 1, 2);
    btnEsce = new QPushButton(QStringLiteral("&Esce"), this);
    btnEsce->setObjectName(QStringLiteral("btnEsce"));
    btnEsce->setDefault(true);
    btnEsce->setCursor(Qt::PointingHandCursor);
    grid->addWidget(btnEsce, 3, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->setRowStretch(3, 1);
    connect(btnEsce, &QPushButton::clicked, this, &TAbout::btnEsceClick);
}

void TAbout::AfterActivate() {
    LMDSimpleLabelVER->setText(main_->WS.ShortVersion);
    LMDSimpleLabelBuild->setText(main_->WS.BuildLabel);
}

void TAbout::btnEsceClick() {
    accept();
}

void TAbout::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    AfterActivate();
}

} // namespace verbalux
