// Automatic synchronisation from the bar: every display line of the linked
// transcript placed on the open recording in one step, then highlighted as a
// reload highlights saved rows; rows worth checking by ear are left unticked
// in the review dialog.

#include "align/Aligner.h"
#include "align/LineWalk.h"
#include "align/SyncRows.h"
#include "app/FormMain.h"
#include "language/TextLanguage.h"
#include "windows/UnitVerificaRighe.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>

namespace verbalux {

namespace {

const QString kCaption = QStringLiteral("Verbalux - Sincronizzazione Automatica");

// The rows held with their checks.
QList<CheckedRecord> CheckedRows(const SyncRowModel& rows) {
    QList<CheckedRecord> out;
    for (const SyncRow& row : rows.rows())
        out.append({row.record, row.check});
    return out;
}

} // namespace

void TfrmMain::CreaMenuSincronizzazioneAutomatica() {
    // Only a recording with its transcript linked can be synchronised.
    connect(ui_.PopupMenu, &QMenu::aboutToShow, this, [this] {
        ui_.mnuSincronizzazioneAutomatica->setEnabled(
            WordApp && !WS.CurrentMediaPath.isEmpty() &&
            (WS.MediaKind == kSoloAudio || WS.MediaKind == kAudioVideo));
    });
    connect(ui_.mnuSincronizzazioneAutomatica, &QAction::triggered, this,
            [this] { Guard([this] { mnuSincronizzazioneAutomaticaClick(); }); });
}

void TfrmMain::mnuSincronizzazioneAutomaticaClick() {
    const bool video = WS.MediaKind == kAudioVideo;
    if (!WordApp || !(video || WS.MediaKind == kSoloAudio))
        return;
    if (!syncRows_.isEmpty() || QFileInfo::exists(WS.SyncFilePath)) {
        const QString indent(16, QLatin1Char(' '));
        const bool kept = std::any_of(syncRows_.rows().begin(), syncRows_.rows().end(),
                                      [](const SyncRow& r) { return KeptByPerson(r.check); });
        if (dialogs().message(
                this,
                QStringLiteral("Attenzione! Le righe già sincronizzate di questa registrazione\r") +
                    indent + QStringLiteral("saranno sostituite da quelle automatiche.\r\r") +
                    (kept ? indent + QStringLiteral("Le righe fatte a mano o confermate restano "
                                                    "dove sono.\r\r")
                          : QString()) +
                    indent + QStringLiteral("Procedo ?"),
                kCaption, MsgIcon::Question, MsgButtons::OkCancel) != MsgResult::Ok)
            return;
    }

    QProgressDialog progress(QStringLiteral("Lettura delle righe del documento..."),
                             QStringLiteral("Annulla"), 0, 100);
    const WorkInLoop working(*this);
    WorkInLoop::SetUpWindow(progress, kCaption);
    const auto turn = [&] {
        QCoreApplication::processEvents();
        return working.goesOn(progress);
    };
    std::vector<align::DisplayLine> lines;
    std::vector<align::LinePlacement> rows;
    std::vector<align::LineAnchor> anchors;
    // The walk moves the caret through the whole document: a sync that does
    // not finish puts it back where the user left it, for the next capture.
    const WordRange caret = WordApp->selectionRange();
    const auto putCaretBack = [&] {
        try {
            WordApp->selectRange(caret);
        } catch (const WordError&) {
            // An office that stopped answering is told by the sync's own
            // message, or by the next thing asked of it.
        }
        WS.Capture.lastReport = {-1, -1};
    };
    try {
        // The walk takes the word processor's reports while it runs.
        try {
            lines = align::WalkDisplayLines(*WordApp, [&](size_t n) {
                progress.setLabelText(
                    QStringLiteral("Lettura delle righe del documento: %1").arg(n));
                return turn();
            });
        } catch (...) {
            WordApp->subscribe(this);
            WS.Capture.lastReport = {-1, -1};
            throw;
        }
        WordApp->subscribe(this);
        WS.Capture.lastReport = {-1, -1};
        // The voice speaks the transcript's language: its marking, checked
        // against its words.
        const QString language =
            language::ChooseLanguage(WordApp->textLanguage(), align::LinesText(lines)).language;
        anchors = align::KeptAnchors(CheckedRows(syncRows_), lines, video);
        rows = align::AlignRecording(
            WS.CurrentMediaPath, lines,
            [&](align::AlignStage stage, double f) {
                progress.setLabelText(
                    stage == align::AlignStage::Reading
                        ? QStringLiteral("Lettura della registrazione...")
                        : QStringLiteral("Allineamento di %1 righe...").arg(lines.size()));
                if (f >= 0)
                    progress.setValue(stage == align::AlignStage::Reading ? int(f * 60)
                                                                          : 60 + int(f * 40));
                return turn();
            },
            language, anchors);
    } catch (const align::Cancelled&) {
        progress.close();
        putCaretBack();
        return;
    } catch (const align::AlignError& e) {
        progress.close();
        putCaretBack();
        dialogs().message(this, QString::fromUtf8(e.what()), kCaption, MsgIcon::Warning);
        return;
    }
    progress.close();

    // The rows replace whatever was synchronised, on disk and in memory, and
    // come back highlighted as saved rows do after a review.
    // Rows kept as anchors keep their checks; doubtful ones are kept as such
    // beside the sync file, for the check by ear, and the others as placed by
    // the automatic sync (a later one may move them).
    const QList<RowCheck> checks = align::PlacedChecks(rows, lines, video, CheckedRows(syncRows_));
    const qsizetype doubtful = checks.count(RowCheck::Doubtful);
    syncRows_.replace(WS.SyncFilePath, align::PlacedSyncRecords(rows, lines, video), checks);
    WS.SyncFileLoaded = !rows.empty();
    WS.SyncArmed = false;
    WS.ReloadAfterReview = true;
    // Highlighting the rows as a reload does, but playback stays where it is:
    // a reload goes to the last row, here the user goes on listening.
    const int playing = ui_.SliderPosition->value();
    btnCaricaRigheClick();
    if (ui_.SliderPosition->value() != playing)
        SeekToSliderValue(playing);
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].low)
            syncRows_.setConfirmed(qsizetype(i), false);
    if (doubtful == 0 || !w_.FormVerificaRighe)
        return;
    const QString indent(16, QLatin1Char(' '));
    const QString count = doubtful == 1 ? QStringLiteral("1 riga dubbia")
                                        : QStringLiteral("%1 righe dubbie").arg(doubtful);
    if (dialogs().message(this,
                          QStringLiteral("Sincronizzazione automatica completata: ") + count +
                              QStringLiteral("\r") + indent +
                              QStringLiteral("da verificare ad orecchio.\r\r") + indent +
                              QStringLiteral("Apro la Verifica Righe ?"),
                          kCaption, MsgIcon::Question, MsgButtons::OkCancel) == MsgResult::Ok)
        ApreVerificaRighe();
}

} // namespace verbalux
