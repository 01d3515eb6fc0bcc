// Sync capture, the sync file, re-highlighting the saved rows and the review.

#include "app/FormMain.h"
#include "core/MediaFiles.h"
#include "core/MediaTime.h"
#include "windows/UnitCtrlRowSync.h"
#include "windows/UnitShape.h"

#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

namespace verbalux {

namespace {

const QString kIndent(16, QLatin1Char(' '));

// A saved row's text in the document, for the review.
QString SavedRowText(WordApplication* word, const SyncRecord& record) {
    if (word) {
        try {
            return CleanRowText(word->rangeText({static_cast<int32_t>(record.start),
                                                 static_cast<int32_t>(record.end)}),
                                1);
        } catch (const WordError&) {
            // The row is held all the same; only its text is missing.
        }
    }
    return QStringLiteral("Caratteri %1-%2").arg(record.start).arg(record.end);
}

// The rows of a sync file that does not read well are not lost: the user learns
// where the file will be kept before the next capture starts a new one.
void ShowMalformedSyncFile(TfrmMain* main, const QString& path) {
    main->dialogs().message(
        main,
        QStringLiteral("Errore! File di Sincronizzazione <Word> Errato.\r\r") + kIndent +
            QStringLiteral("Le righe salvate non si possono leggere. Il file resta\r") + kIndent +
            QStringLiteral("com'è: alla prossima sincronizzazione ne verrà conservata\r") +
            kIndent + QStringLiteral("una copia in ") + FileNameOnly(KeepAsideName(path)) +
            QStringLiteral("\r") + kIndent + QStringLiteral("e verrà iniziato un file nuovo."),
        QStringLiteral("Verbalux"), MsgIcon::None);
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
    WS.Capture.requested = true;
    WS.SyncArmed = true;
    if (WordApp)
        WordApp->bringToFront(WS.WordWindow);
    SendToWord({WordCommand::SelectToLineEnd});
    if (!WS.PointerFree)
        LockPointerOnSync();
}

void TfrmMain::WordApplicationEventsWindowSelectionChange() {
    if (!WordApp)
        return;
    WS.SelStart = WordApp->selectionStart();
    WS.SelEnd = WordApp->selectionEnd();
    // The line heard, selected by the follower: not the user's move, nothing
    // to capture.
    if (!WS.Capture.requested && follower_.selected({WS.SelStart, WS.SelEnd}))
        return;
    const int32_t at = WS.SelStart;
    const SelectionReport report{
        {WS.SelStart, WS.SelEnd},
        WordApp->selectionText(),
        WordApp->selectionInMainStory(),
        [this, at] {
            return WordApp->rangeText({at, at + 4096});
        },
    };
    const CaptureDecision decision = DecideCapture(WS.Capture, report, WS.CursorIndicatorActive);
    // The line captured counts as such once it is on disk and highlighted: a
    // capture that failed may be repeated on the same line.
    WS.Capture = {decision.next.requested, WS.Capture.lastCaptured, decision.next.lastReport};
    if (decision.placeIndicator) {
        // Where the word processor cannot tell (nothing on screen), the
        // indicator keeps its place.
        const WordRect rect = WordApp->rangeScreenRect(WordApp->selectionRange());
        if (w_.FormShape && rect.height > 0)
            w_.FormShape->move(rect.left - 40, rect.top);
        if (w_.FormShape)
            w_.FormShape->show();
    }
    QString warning;
    if (decision.capture) {
        const WordRange span = *decision.capture;
        // A row joins the rows held only once it is on disk, after every row
        // the file holds; the review lists it with the text selected.
        auto record = [this, span](int64_t position, const QString& text) {
            TakeInOutsideRows();
            captureText_ = text;
            const auto done = qScopeGuard([this] { captureText_.reset(); });
            syncRows_.append(WS.SyncFilePath, {position, span.start, span.end});
        };
        if (WS.MediaKind == kSoloAudio) {
            if (WS.MediaOpen) {
                // The player's own position, as for video: the slider shows it
                // twenty times a second.
                record(ReactionAdjusted(player_->position()), CleanRowText(report.text, 1));
            } else {
                warning = QStringLiteral("Attenzione! Flusso Audio Non Attivo.");
            }
        } else if (WS.MediaKind == kAudioVideo) {
            VideoGraph* graph = Graph();
            if (graph && graph->state() == GraphState::Running) {
                record(graph->hasSeeking() ? ReactionAdjusted(graph->currentPosition()) : 0,
                       report.text);
            } else {
                warning = QStringLiteral("Attenzione! Flusso Video Non Attivo.");
            }
        }
        WS.LastHighlight = span;
        WordApp->setHighlightColorIndex(span, 7);
    }
    WS.Capture.lastCaptured = decision.next.lastCaptured;
    SendToWord(decision.moves);
    // A message box runs its own event loop, in which the commands above and
    // their reports run: it comes once the line is highlighted and the report
    // done.
    if (!warning.isEmpty())
        dialogs().message(this, warning, QStringLiteral("Verbalux"), MsgIcon::None);
}

QString TfrmMain::ReviewRowText(const SyncRecord& record) const {
    return captureText_ ? *captureText_ : SavedRowText(WordApp.get(), record);
}

SyncFileRead TfrmMain::ReadSavedRows(const QString& path) {
    const SyncFileRead read = syncRows_.read(path);
    // One bad line makes the whole file unusable.
    if (read.malformed())
        ShowMalformedSyncFile(this, path);
    return read;
}

void TfrmMain::TakeInOutsideRows() {
    // Only a recording of a known kind names its own sync file.
    if (WS.MediaKind != kSoloAudio && WS.MediaKind != kAudioVideo)
        return;
    syncRows_.takeInOutsideRows(WS.SyncFilePath);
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
    // The saved rows as they are now, even when the file gained rows from
    // outside since the open; a file spoilt meanwhile leaves the rows held alone.
    const SyncFileRead saved = ReadSavedRows(WS.SyncFilePath);
    if (saved.malformed())
        return;
    if (!saved.records.isEmpty())
        syncRows_.hold(saved);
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
    if (WS.CursorIndicatorOn) {
        WS.CursorIndicatorActive = false;
        if (w_.FormShape)
            w_.FormShape->close();
    }
    raise();
    const QList<SyncRecord> rows = syncRows_.records();
    // Each row selected in turn, as the word processor takes it; highlighted
    // all at once, each its own undo step.
    std::vector<WordRange> spans;
    spans.reserve(rows.size());
    for (const SyncRecord& row : rows) {
        WordApp->setSelectionStart(static_cast<int32_t>(row.start));
        WordApp->setSelectionEnd(static_cast<int32_t>(row.end));
        spans.push_back(WordApp->selectionRange());
    }
    WordApp->setHighlightColorIndexes(spans, 7);
    if (WS.CursorIndicatorOn)
        WS.CursorIndicatorActive = true;
    WordApp->bringToFront(WS.WordWindow);
    SendToWord({WordCommand::MoveRight, WordCommand::GoToLineStart});
    if (rows.isEmpty())
        return;
    const int64_t last = rows.last().position;
    if (WS.MediaKind == kSoloAudio)
        ui_.SliderPosition->setValue(static_cast<int32_t>(last));
    else if (WS.MediaKind == kAudioVideo)
        ui_.SliderPosition->setValue(static_cast<int>(MediaTime::fromUnits(last).ms()));
    MySliderPositionScroll(ui_.SliderPosition->value());
}

void TfrmMain::btnCancellaRigaEvidenziataClick() {
    if (!WordApp)
        return;
    WordApp->bringToFront(WS.WordWindow);
    SendToWord({WordCommand::UndoLastEdit});
}

void TfrmMain::btnCtrlRigheClick() {
    if (!w_.FormCtrlRowSync)
        return;
    // The dialog lists every row the file will hold.
    TakeInOutsideRows();
    dialogs().execModal(w_.FormCtrlRowSync);
    if (!WS.ReviewSaved)
        return;
    WS.ReviewSaved = false;
    syncRows_.save(WS.SyncFilePath);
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
