// The link to the word processor that shows the transcript, and its events.

#include "app/FormMain.h"
#include "windows/UnitShape.h"

#include <QAction>

#include <exception>

namespace verbalux {

void TfrmMain::ConnectWord() {
    DisconnectWord();
    WS.OpenReadOnly = true;
    if (WordApp)
        return;
    try {
        if (!platform_.createWordApplication)
            throw WordError("no word processor");
        WordApp = platform_.createWordApplication();
        lastReport_ = {-1, -1};
        if (!WordApp)
            throw WordError("no word processor");
        WordApp->subscribe(this);
        WordApp->setCaption(WordApp->caption() + QStringLiteral(" - Connesso a Verbalux."));
        WordApp->setVisible(true);
        WS.SavedWordOption = WordApp->saveInterval();
        WordApp->setSaveInterval(0);
        WordApp->openDocument(WS.DocumentPath, *WS.OpenReadOnly);
    } catch (const std::exception&) {
        dialogs().message(
            this,
            QStringLiteral(
                "MS-Word 2002 (o Superiore) non Installato. Sincronizzazione Non Attiva."),
            QStringLiteral("Verbalux"), MsgIcon::None);
    }
}

void TfrmMain::DisconnectWord() {
    if (!WordApp)
        return;
    try {
        WordApp->setSaveInterval(WS.SavedWordOption);
        WordApp->unsubscribe();
        WordApp->quit();
    } catch (const std::exception&) {
        // A word processor that went away cannot be told anything more.
    }
    // The link is released even when the word processor failed part-way, so
    // the next open links a fresh instance instead of leaving sync dead.
    WordApp.reset();
}

void TfrmMain::SendKeyStroke(uint16_t key, uint8_t modifiers, bool extended) {
    if (WordApp)
        WordApp->sendKeyStroke(key, modifiers, extended);
}

void TfrmMain::WordApplicationEventsDocumentOpen() {
    if (WordApp)
        WS.WordWindow = WordApp->mainWindow();
}

// While linked nobody may close or save the document.
bool TfrmMain::WordApplicationEventsDocumentBeforeClose() {
    return true;
}

bool TfrmMain::WordApplicationEventsDocumentBeforeSave() {
    return true;
}

void TfrmMain::WordApplicationEventsWindowActivate() {
    if (!WS.CursorIndicatorOn)
        return;
    WS.CursorIndicatorActive = true;
    if (w_.FormShape)
        w_.FormShape->show();
}

void TfrmMain::WordApplicationEventsWindowDeactivate() {
    if (!WS.CursorIndicatorOn)
        return;
    WS.CursorIndicatorActive = false;
    if (w_.FormShape)
        w_.FormShape->close();
}

void TfrmMain::DocumentOpen() {
    Guard([this] { WordApplicationEventsDocumentOpen(); });
}

bool TfrmMain::DocumentBeforeClose() {
    return WordApplicationEventsDocumentBeforeClose();
}

bool TfrmMain::DocumentBeforeSave() {
    return WordApplicationEventsDocumentBeforeSave();
}

void TfrmMain::WindowActivate() {
    Guard([this] { WordApplicationEventsWindowActivate(); });
}

void TfrmMain::WindowDeactivate() {
    Guard([this] { WordApplicationEventsWindowDeactivate(); });
}

void TfrmMain::WindowSelectionChange() {
    Guard([this] { WordApplicationEventsWindowSelectionChange(); });
}

} // namespace verbalux
