// "Pubblica Seduta…": the open recording's session as an interactive
// transcript page, with the text the linked document holds.

#include "app/FormMain.h"
#include "core/MediaFiles.h"
#include "publish/PublishSession.h"

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QProgressDialog>
#include <QStyle>

#include <limits>

namespace verbalux {

namespace {

// Title shared by the save dialog, the progress window and every message this command shows.
const QString kCaption = QStringLiteral("Verbalux - Pubblica Seduta");
// The save dialog's two entries: the recording copied into the folder, or
// linked where it is.
const char* const kPublishFilter = "Pagina con una copia della registrazione (*)|*|"
                                   "Pagina collegata alla registrazione dove si trova (*)|*|";

} // namespace

// Sets up the "Pubblica Seduta" entry. Its enabled state is refreshed each time the popup menu
// opens, and a trigger runs the command through Guard, so a thrown exception becomes a message
// box.
void TfrmMain::CreaMenuPubblicaSeduta() {
    ui_.mnuPubblicaSeduta->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
    connect(ui_.PopupMenu, &QMenu::aboutToShow, this,
            [this] { ui_.mnuPubblicaSeduta->setEnabled(CanExportSync()); });
    connect(ui_.mnuPubblicaSeduta, &QAction::triggered, this,
            [this] { Guard([this] { mnuPubblicaSedutaClick(); }); });
}

// Checked again here, not only when the menu opens, so the command does nothing whenever no
// session can be exported.
void TfrmMain::mnuPubblicaSedutaClick() {
    if (!CanExportSync())
        return;
    const QFileInfo media(WS.CurrentMediaPath);
    // The suggested name sits beside the recording. Example: "/rec/seduta.mp3" gives "/rec/seduta
    // - pagina". completeBaseName drops only the last suffix.
    const auto choice = dialogs().saveFile(
        this, kCaption,
        media.dir().filePath(media.completeBaseName() + QStringLiteral(" - pagina")),
        QString::fromLatin1(kPublishFilter));
    if (!choice)
        return;

    PublishRequest request;
    request.recording = WS.CurrentMediaPath;
    request.folder = choice->path;
    // Filter index 1 keeps the recording where it is and links it. Any other index copies it into
    // the chosen folder.
    request.copyMedia = choice->filterIndex != 1;
    request.syncFile = WS.SyncFilePath;
    // The range starts at 0 and ends at the largest int32_t, so it reaches the end of the document
    // whatever its length.
    request.text = WordApp->rangeText({0, std::numeric_limits<int32_t>::max()});
    request.markedLanguage = WordApp->textLanguage();

    QProgressDialog progress(QStringLiteral("Lettura della registrazione..."),
                             QStringLiteral("Annulla"), 0, 100);
    const WorkInLoop working(*this);
    WorkInLoop::SetUpWindow(progress, kCaption);
    // Reading fills 0–60 and placing fills 60–100. Example: f = 0.5 shows 30 while reading and 80
    // while placing. A negative f changes only the label.
    const PublishOutcome outcome = PublishSession(request, [&](align::AlignStage stage, double f) {
        const bool reading = stage == align::AlignStage::Reading;
        progress.setLabelText(reading ? QStringLiteral("Lettura della registrazione...")
                                      : QStringLiteral("Collocazione delle parole..."));
        if (f >= 0)
            progress.setValue(reading ? int(f * 60) : 60 + int(f * 40));
        // Lets the Annulla button and an end asked from outside be handled during the work. goesOn
        // then reports either one, and its result is returned to PublishSession.
        QCoreApplication::processEvents();
        return working.goesOn(progress);
    });
    progress.close();

    const QString indent(16, QLatin1Char(' '));
    using Problem = PublishOutcome::Problem;
    // A cancelled publication ends without any message.
    if (outcome.problem == Problem::Cancelled)
        return;
    if (outcome.problem != Problem::None) {
        dialogs().message(this, outcome.message, kCaption, MsgIcon::Warning);
        return;
    }
    // "\r" breaks the lines, and the 16-space indent lines up the continuation lines under the
    // first.
    dialogs().message(this,
                      QStringLiteral("Seduta pubblicata nella cartella\r") + indent +
                          QDir::toNativeSeparators(QFileInfo(request.folder).absoluteFilePath()) +
                          QStringLiteral("\r\r") + indent +
                          QStringLiteral("%1 righe, %2 parole sincronizzate.\r")
                              .arg(outcome.rows)
                              .arg(outcome.words) +
                          indent + QStringLiteral("Aprire index.html con il browser.") +
                          (outcome.warning.isEmpty()
                               ? QString()
                               : QStringLiteral("\r\r") + indent + outcome.warning),
                      kCaption, MsgIcon::Information);
}

} // namespace verbalux
