// The text-cursor indicator switch and the pointer lock on "Sincronizza".

#include "app/FormMain.h"
#include "windows/UnitShape.h"

#include <QAction>
#include <QPushButton>

namespace verbalux {

void TfrmMain::mnuVisIndicatoreCursoreTestoClick() {
    // The action has already flipped its check mark when it is triggered.
    const bool on = ui_.mnuVisIndicatoreCursoreTesto->isChecked();
    WS.CursorIndicatorActive = on;
    WS.CursorIndicatorOn = on;
    if (!w_.FormShape)
        return;
    if (on)
        w_.FormShape->show();
    else
        w_.FormShape->hide();
}

void TfrmMain::LockPointerOnSync() {
    if (!pointerLock_)
        return;
    const QRect target(ui_.BtnSinc->mapToGlobal(QPoint(0, 0)), ui_.BtnSinc->size());
    pointerLock_->confine(target);
    pointerLock_->centre(target);
}

void TfrmMain::miAgganciaMouseClick() {
    WS.PointerFree = !WS.PointerFree;
    if (WS.PointerFree) {
        ui_.miAgganciaMouse->setText(QStringLiteral("Aggancia Mouse"));
        if (pointerLock_)
            pointerLock_->release();
    } else {
        ui_.miAgganciaMouse->setText(QStringLiteral("Sgancia Mouse"));
        LockPointerOnSync();
    }
}

void TfrmMain::BtnSincMouseLeave() {
    if (!WS.PointerFree)
        LockPointerOnSync();
}

} // namespace verbalux
