// The link to the word processor that shows the transcript, and its events.

#include "app/FormMain.h"
#include "core/MediaFiles.h"
#include "windows/UnitShape.h"

#include <QAction>
#include <QPushButton>
#include <QToolButton>

#include <cstdio>
#include <exception>

namespace verbalux {

namespace {

const QString kIndent(16, QLatin1Char(' '));

} // namespace

bool TfrmMain::ConnectWord() {
    DisconnectWord();
    WS.OpenReadOnly = true;
    if (WordApp)
        return true;
    try {
        if (!platform_.createWordApplication)
            throw WordError("no word processor");
        WordApp = platform_.createWordApplication();
        WS.Capture.lastReport = {-1, -1};
        if (!WordApp)
            throw WordError("no word processor");
        WordApp->subscribe(this);
        follower_.forget();
        WordApp->setCaption(WordApp->caption() + QStringLiteral(" - Connesso a Verbalux."));
        WordApp->setVisible(true);
        WS.SavedWordOption = WordApp->saveInterval();
        WordApp->setSaveInterval(0);
        WordApp->openDocument(WS.DocumentPath, *WS.OpenReadOnly);
        return true;
    } catch (const DocumentError&) {
        // The word processor runs but has nothing to show: it is let go, and
        // the user learns which file is at fault, not that an office is missing.
        DisconnectWord();
        dialogs().message(this,
                          QStringLiteral("Attenzione! Non posso aprire la trascrizione ") +
                              FileNameOnly(WS.DocumentPath) + QStringLiteral(":\r") + kIndent +
                              UnreadableDocumentReason(WS.DocumentPath) + QStringLiteral(".\r\r") +
                              kIndent + QStringLiteral("Sincronizzazione Non Attiva."),
                          QStringLiteral("Verbalux - Trascrizione"), MsgIcon::Warning);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "verbalux: no link to the word processor: %s\n", e.what());
        // This says that sync is off; an end of the word processor noticed
        // meanwhile needs no second message.
        wordEnded_ = dynamic_cast<const WordEnded*>(&e) != nullptr;
        dialogs().message(
            this,
            QStringLiteral(
                "MS-Word 2002 (o Superiore) non Installato. Sincronizzazione Non Attiva."),
            QStringLiteral("Verbalux"), MsgIcon::None);
    }
    return false;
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
    // the next open links a fresh instance instead of leaving sync dead; its
    // window goes with it.
    WordApp.reset();
    WS.WordWindow = 0;
    if (wordEnded_) {
        wordEnded_ = false;
        for (QToolButton* b :
             {ui_.btnCaricaRighe, ui_.btnCancellaRigaEvidenziata, ui_.btnCtrlRighe})
            b->setEnabled(true);
    }
}

void TfrmMain::WordApplicationEventsQuit() {
    if (!WordApp || wordEnded_)
        return;
    wordEnded_ = true;
    // Nothing to sync with until the recording is opened again ("Sincronizza"
    // and the indicator come back with the document, the row buttons with the
    // next link).
    WS.Capture.requested = false;
    ui_.BtnSinc->setEnabled(false);
    for (QToolButton* b : {ui_.btnCaricaRighe, ui_.btnCancellaRigaEvidenziata, ui_.btnCtrlRighe})
        b->setEnabled(false);
    ui_.mnuVisIndicatoreCursoreTesto->setEnabled(false);
    WS.CursorIndicatorActive = false;
    if (w_.FormShape)
        w_.FormShape->close();
    // A pointer held on the disabled button could not reach anything else.
    if (!WS.PointerFree)
        miAgganciaMouseClick();
    dialogs().message(
        this,
        QStringLiteral("Attenzione! Il programma di videoscrittura è terminato o non\r") + kIndent +
            QStringLiteral("risponde più: il documento <Word> è stato chiuso.\r\r") + kIndent +
            QStringLiteral("Le righe già sincronizzate sono salvate. Riaprendo la\r") + kIndent +
            QStringLiteral("registrazione il documento verrà riaperto."),
        QStringLiteral("Verbalux - Documento Chiuso"), MsgIcon::Warning);
}

void TfrmMain::SendToWord(const std::vector<WordCommand>& commands) {
    if (!WordApp)
        return;
    for (const WordCommand command : commands)
        WordApp->perform(command);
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

void TfrmMain::Quit() {
    Guard([this] { WordApplicationEventsQuit(); });
}

} // namespace verbalux
