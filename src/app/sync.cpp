// Sync capture, the sync file, re-highlighting the saved rows and the review.

#include "app/FormMain.h"
#include "codec/Ansi.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"
#include "windows/UnitCtrlRowSync.h"
#include "windows/UnitShape.h"

#include <QScrollBar>
#include <QTimer>

#include <stdexcept>

namespace verbalux {

namespace {

const QString kIndent(16, QLatin1Char(' '));

// Leading and trailing characters up to U+0020 removed.
QString TrimControls(const QString& text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from).unicode() <= 0x20)
        ++from;
    while (to > from && text.at(to - 1).unicode() <= 0x20)
        --to;
    return text.mid(from, to - from);
}

} // namespace

QString CleanRowText(QString text, uint8_t width) {
    const QString spaces(width, QLatin1Char(' '));
    qsizetype i;
    while ((i = text.indexOf(QLatin1Char('\t'))) >= 0)
        text.replace(i, 1, spaces);
    while ((i = text.indexOf(QStringLiteral("\n\r"))) >= 0)
        text.replace(i, 1, spaces);
    while ((i = text.indexOf(QLatin1Char('\r'))) >= 0)
        text.replace(i, 1, spaces);
    return text;
}

void TfrmMain::BtnSincClick() {
    WS.SyncRequested = true;
    WS.SyncArmed = true;
    if (WordApp)
        WordApp->bringToFront(WS.WordWindow);
    SendKeyStroke(vk::End, keymod::Shift, true);
    if (!WS.PointerFree)
        LockPointerOnSync();
}

void TfrmMain::WordApplicationEventsWindowSelectionChange() {
    if (!WordApp)
        return;
    WS.SelStart = WordApp->selectionStart();
    WS.SelEnd = WordApp->selectionEnd();
    // The word processor reports after every key, even when the caret did not
    // move: an insertion point reported twice in the same place is at rest.
    const bool atRest =
        WS.SelStart == WS.SelEnd && lastReport_ == WordRange{WS.SelStart, WS.SelEnd};
    lastReport_ = {WS.SelStart, WS.SelEnd};
    const QByteArray text = QStringToAnsi(TrimControls(WordApp->selectionText()));
    if (text.isEmpty()) {
        // An empty line is skipped; at the end of the document the caret stays
        // where it is, and asking again would go on for ever.
        if (!atRest) {
            SendKeyStroke(vk::Down, 0, true);
            SendKeyStroke(vk::Home, 0, true);
        }
        return;
    }
    if ((WS.LastSyncStart == WS.SelStart && WS.LastSyncEnd == WS.SelEnd) ||
        WS.SelEnd - WS.SelStart <= 2)
        WS.SyncRequested = false;
    if (WS.CursorIndicatorActive) {
        const WordRect rect = WordApp->rangeScreenRect(WordApp->selectionRange());
        if (w_.FormShape)
            w_.FormShape->move(rect.left - 40, rect.top);
        if (!atRest)
            SendKeyStroke(vk::Home, 0, true);
        if (w_.FormShape)
            w_.FormShape->show();
    }
    if (!WS.SyncRequested)
        return;
    WS.SyncRequested = false;
    if (WS.MediaKind == kSoloAudio) {
        if (WS.MediaOpen) {
            WS.SyncLines.append(ScrambleSyncRecord(
                {ReactionAdjusted(SliderPosition->value()), WS.SelStart, WS.SelEnd}));
            SaveSyncLines();
            if (w_.FormCtrlRowSync)
                w_.FormCtrlRowSync->AddRow(CleanRowText(WordApp->selectionText(), 1));
        } else {
            dialogs().message(this, QStringLiteral("Attenzione! Flusso Audio Non Attivo."),
                              QStringLiteral("Verbalux"), MsgIcon::None);
        }
    } else if (WS.MediaKind == kAudioVideo) {
        VideoGraph* graph = Graph();
        if (graph && graph->state() == GraphState::Running) {
            const int64_t position =
                graph->hasSeeking() ? ReactionAdjusted(graph->currentPosition()) : 0;
            WS.SyncLines.append(ScrambleSyncRecord({position, WS.SelStart, WS.SelEnd}));
            SaveSyncLines();
            if (w_.FormCtrlRowSync)
                w_.FormCtrlRowSync->AddRow(WordApp->selectionText());
        } else {
            dialogs().message(this, QStringLiteral("Attenzione! Flusso Video Non Attivo."),
                              QStringLiteral("Verbalux"), MsgIcon::None);
        }
    }
    const WordRange span = WordApp->selectionRange();
    WS.LastHighlight = WordApp->selectionRange();
    WordApp->setHighlightColorIndex(span, 7);
    SendKeyStroke(vk::Down, 0, true);
    SendKeyStroke(vk::Home, 0, true);
    WS.LastSyncStart = WS.SelStart;
    WS.LastSyncEnd = WS.SelEnd;
}

void TfrmMain::SaveSyncLines() {
    QString error;
    if (!SaveScrambledLines(WS.SyncFilePath, WS.SyncLines, &error)) {
        throw std::runtime_error(
            (QStringLiteral("Impossibile scrivere il file di sincronizzazione ") + WS.SyncFilePath +
             QStringLiteral(": ") + error)
                .toStdString());
    }
}

void TfrmMain::LeggeListaWordSync(const QString& path) {
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    WS.SyncPositions.clear();
    WS.SyncStarts.clear();
    WS.SyncEnds.clear();
    for (const QByteArray& line : lines) {
        const auto record = ParseSyncRecord(UnscrambleLine(line, kSyncFileKey));
        if (!record) {
            // One bad line makes the whole file unusable.
            WS.SyncPositions.clear();
            WS.SyncStarts.clear();
            WS.SyncEnds.clear();
            dialogs().message(this,
                              QStringLiteral("Errore! File di Sincronizzazione <Word> Errato."),
                              QStringLiteral("Verbalux"), MsgIcon::None);
            return;
        }
        WS.SyncPositions.append(record->position);
        WS.SyncStarts.append(record->start);
        WS.SyncEnds.append(record->end);
    }
}

void TfrmMain::btnCaricaRigheClick() {
    if (!WS.SyncFileLoaded)
        return;
    if (WS.SyncArmed) {
        dialogs().message(
            this,
            QStringLiteral("Attenzione! La Sincronizzazione precedentemente salvata\r") + kIndent +
                QStringLiteral("è stata modificata dalla attuale attività.\r\r") + kIndent +
                QStringLiteral("Non posso procedere."),
            QStringLiteral("Verbalux - Sincronizzazione Modificata"), MsgIcon::Information);
        return;
    }
    // Without a linked document there is nothing to highlight.
    if (!WordApp)
        return;
    WS.SyncLines.clear();
    LeggeListaDaMemo(WS.SyncLines, WS.SyncFilePath);
    if (!WS.ReloadAfterReview) {
        const MsgResult answer = dialogs().message(
            this,
            QStringLiteral("Attenzione! Si stà procedendo al caricamento di una\r") + kIndent +
                QStringLiteral("sincronizzazione salvata precedentemente.\r\r") + kIndent +
                QStringLiteral("Procedo ?"),
            QStringLiteral("Verbalux - Carica Righe Sincronizzate"), MsgIcon::Question,
            MsgButtons::OkCancel);
        if (answer != MsgResult::Ok)
            return;
    }
    WS.ReloadAfterReview = false;
    if (w_.FormCtrlRowSync)
        w_.FormCtrlRowSync->ClearRows();
    if (WS.CursorIndicatorOn) {
        WS.CursorIndicatorActive = false;
        if (w_.FormShape)
            w_.FormShape->close();
    }
    raise();
    // The rows read now and the rows loaded at the open agree unless the file was
    // changed from outside meanwhile: only the rows both know are highlighted.
    const qsizetype n = std::min(WS.SyncLines.size(), WS.SyncStarts.size());
    for (qsizetype i = 0; i < n; ++i) {
        WordApp->setSelectionStart(static_cast<int32_t>(WS.SyncStarts.at(i)));
        WordApp->setSelectionEnd(static_cast<int32_t>(WS.SyncEnds.at(i)));
        const WordRange range = WordApp->selectionRange();
        WordApp->setHighlightColorIndex(range, 7);
        if (w_.FormCtrlRowSync)
            w_.FormCtrlRowSync->AddRow(CleanRowText(WordApp->rangeText(range), 1));
    }
    if (WS.CursorIndicatorOn)
        WS.CursorIndicatorActive = true;
    WordApp->bringToFront(WS.WordWindow);
    SendKeyStroke(vk::Right, 0, true);
    SendKeyStroke(vk::Home, 0, true);
    if (n == 0)
        return;
    const int64_t last = WS.SyncPositions.at(n - 1);
    if (WS.MediaKind == kSoloAudio)
        SliderPosition->setValue(static_cast<int32_t>(last));
    else if (WS.MediaKind == kAudioVideo)
        SliderPosition->setValue(static_cast<int>(last / 10000));
    MySliderPositionScroll(SliderPosition->value());
}

void TfrmMain::btnCancellaRigaEvidenziataClick() {
    if (!WordApp)
        return;
    WordApp->bringToFront(WS.WordWindow);
    SendKeyStroke(vk::Z, keymod::Ctrl, false);
}

void TfrmMain::btnCtrlRigheClick() {
    if (!w_.FormCtrlRowSync)
        return;
    dialogs().execModal(w_.FormCtrlRowSync);
    if (!WS.ReviewSaved)
        return;
    WS.ReviewSaved = false;
    SaveSyncLines();
    ChiudeTutto();
    ImpostaFileAttuale(WS.CurrentMediaPath);
    WS.ReloadAfterReview = true;
    dxfTimerRicaricaRighe->start();
}

void TfrmMain::dxfTimerRicaricaRigheEndOfTime() {
    raise();
    btnCaricaRigheClick();
    dxfTimerRicaricaRighe->stop();
}

} // namespace verbalux
