// Sync capture, the sync file, re-highlighting the saved rows and the review.

#include "app/FormMain.h"
#include "app/MediaFiles.h"
#include "codec/Ansi.h"
#include "windows/UnitCtrlRowSync.h"
#include "windows/UnitShape.h"

#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>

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
    const QString selected = WordApp->selectionText();
    const QByteArray text = QStringToAnsi(TrimControls(selected));
    bool emptyLine = text.isEmpty();
    if (emptyLine && WS.SelStart == WS.SelEnd &&
        (selected == QStringLiteral(" ") || selected == QStringLiteral("\t"))) {
        // An insertion point reads the character after it: before a space or
        // a tab (or a picture ahead of one) the line is empty only when
        // nothing else follows in its paragraph.
        const QString rest = WordApp->rangeText({WS.SelStart, WS.SelStart + 4096});
        static const QRegularExpression lineEnd(QStringLiteral("[\\n\\r\\v\\f\\x07]"));
        emptyLine = TrimControls(rest.left(rest.indexOf(lineEnd))).isEmpty();
    }
    if (emptyLine) {
        // An empty line is skipped; at the end of the document the caret stays
        // where it is, and asking again would go on for ever.
        if (!atRest) {
            SendKeyStroke(vk::Down, 0, true);
            SendKeyStroke(vk::Home, 0, true);
        }
        return;
    }
    // Only the main text is synced: a line in a header, a footer or a
    // footnote records nothing, and the caret goes on as after a capture.
    if (!WordApp->selectionInMainStory()) {
        if (WS.SyncRequested) {
            WS.SyncRequested = false;
            SendKeyStroke(vk::Down, 0, true);
            SendKeyStroke(vk::Home, 0, true);
        }
        return;
    }
    if ((WS.LastSyncStart == WS.SelStart && WS.LastSyncEnd == WS.SelEnd) ||
        WS.SelEnd - WS.SelStart <= 2)
        WS.SyncRequested = false;
    if (WS.CursorIndicatorActive) {
        // Where the word processor cannot tell (nothing on screen), the
        // indicator keeps its place.
        const WordRect rect = WordApp->rangeScreenRect(WordApp->selectionRange());
        if (w_.FormShape && rect.height > 0)
            w_.FormShape->move(rect.left - 40, rect.top);
        if (!atRest)
            SendKeyStroke(vk::Home, 0, true);
        if (w_.FormShape)
            w_.FormShape->show();
    }
    if (!WS.SyncRequested)
        return;
    WS.SyncRequested = false;
    QString warning;
    // A row joins the rows held only once it is on disk, after every row the file
    // holds; the review lists it with the text selected.
    auto record = [this](int64_t position, const QString& text) {
        TakeInOutsideRows();
        captureText_ = text;
        const auto done = qScopeGuard([this] { captureText_.reset(); });
        syncRows_.append(WS.SyncFilePath, {position, WS.SelStart, WS.SelEnd});
    };
    if (WS.MediaKind == kSoloAudio) {
        if (WS.MediaOpen) {
            record(ReactionAdjusted(ui_.SliderPosition->value()),
                   CleanRowText(WordApp->selectionText(), 1));
        } else {
            warning = QStringLiteral("Attenzione! Flusso Audio Non Attivo.");
        }
    } else if (WS.MediaKind == kAudioVideo) {
        VideoGraph* graph = Graph();
        if (graph && graph->state() == GraphState::Running) {
            record(graph->hasSeeking() ? ReactionAdjusted(graph->currentPosition()) : 0,
                   WordApp->selectionText());
        } else {
            warning = QStringLiteral("Attenzione! Flusso Video Non Attivo.");
        }
    }
    const WordRange span = WordApp->selectionRange();
    WS.LastHighlight = WordApp->selectionRange();
    WordApp->setHighlightColorIndex(span, 7);
    SendKeyStroke(vk::Down, 0, true);
    SendKeyStroke(vk::Home, 0, true);
    WS.LastSyncStart = WS.SelStart;
    WS.LastSyncEnd = WS.SelEnd;
    // A message box runs its own event loop, in which the keys above and their
    // reports run: it comes once the line is highlighted and the report done.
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
    for (const SyncRecord& row : rows) {
        WordApp->setSelectionStart(static_cast<int32_t>(row.start));
        WordApp->setSelectionEnd(static_cast<int32_t>(row.end));
        WordApp->setHighlightColorIndex(WordApp->selectionRange(), 7);
    }
    if (WS.CursorIndicatorOn)
        WS.CursorIndicatorActive = true;
    WordApp->bringToFront(WS.WordWindow);
    SendKeyStroke(vk::Right, 0, true);
    SendKeyStroke(vk::Home, 0, true);
    if (rows.isEmpty())
        return;
    const int64_t last = rows.last().position;
    if (WS.MediaKind == kSoloAudio)
        ui_.SliderPosition->setValue(static_cast<int32_t>(last));
    else if (WS.MediaKind == kAudioVideo)
        ui_.SliderPosition->setValue(static_cast<int>(last / 10000));
    MySliderPositionScroll(ui_.SliderPosition->value());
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
