// The bar's context menu, the About box and the update notices.

#include "app/FormMain.h"
#include "windows/UnitAbout.h"
#include "windows/UnitFileAudio.h"

#include <QAction>

namespace verbalux {

void TfrmMain::mnuSempreinPrimoPianoClick() {
    // The entry has already flipped its check mark when it is triggered.
    if (!appBar_)
        return;
    appBar_->setAlwaysOnTop(ui_.mnuSempreinPrimoPiano->isChecked());
    appBar_->setEdge(appBar_->edge());
}

void TfrmMain::mnuCreditsClick() {
    if (w_.About)
        dialogs().execModal(w_.About);
}

void TfrmMain::LabelNamePrgClick() {
    mnuCreditsClick();
}

void TfrmMain::mnuVisFileAudioClick() {
    ui_.mnuVisFileAudio->setEnabled(false);
    if (w_.frmFileAudio)
        w_.frmFileAudio->show();
}

void TfrmMain::AutoUpgraderProBeginUpgrade() {
    WS.UpgradeInProgress = true;
}

void TfrmMain::AutoUpgraderProLaterUpgrade() {
    WS.UpgradeInProgress = true;
    btnStopClick();
    ChiudeTutto();
    dialogs().message(
        this,
        QStringLiteral(
            "Verbalux verrà chiuso. Il Programma deve essere Necessariamente Aggiornato."),
        QStringLiteral("Verbalux - Aggiornamento Differito."), MsgIcon::Information);
    mnuEsceClick();
}

void TfrmMain::AutoUpgraderProAborted() {
    AutoUpgraderProLaterUpgrade();
}

} // namespace verbalux
