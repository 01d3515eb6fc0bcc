// "Segui il Testo": the bar hands the position of every update to the text
// follower, which selects the line heard when it changes.

#include "app/FormMain.h"

#include <QAction>

namespace verbalux {

void TfrmMain::mnuSeguiIlTestoClick() {
    // The action has already flipped its check mark when it is triggered.
    follower_.setOn(ui_.mnuSeguiIlTesto->isChecked());
}

void TfrmMain::FollowText(int64_t position) {
    // A capture under way owns the selection until its line is recorded.
    if (!WordApp || !follower_.isOn() || WS.Capture.requested)
        return;
    try {
        follower_.follow(*WordApp, position);
    } catch (const WordError&) {
        // A word processor that went away is told by its own event; the line
        // is tried again at the next update.
    }
}

} // namespace verbalux
