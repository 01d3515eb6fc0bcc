// What comes from outside the bar: recordings from the command line, from a
// second start of the program or dropped from a file manager, and a request
// to end.

#include "app/FormMain.h"

#include <QApplication>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QProgressDialog>
#include <QTimer>
#include <QUrl>

namespace verbalux {

namespace {

// The local files among dropped addresses; nothing unless all are local files.
QStringList LocalFiles(const QMimeData* data) {
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        if (!url.isLocalFile())
            return {};
        files << url.toLocalFile();
    }
    return files;
}

// Opens the files once no dialog or menu of the program is open: a handler
// that runs a modal dialog (the review, a question) goes on with the state of
// the recording it started with when the dialog closes.
void OpenWhenIdle(TfrmMain* bar, const QStringList& files) {
    if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
        QTimer::singleShot(200, bar, [bar, files] { OpenWhenIdle(bar, files); });
        return;
    }
    bar->Guard([bar, files] { bar->OpenChosenFiles(files); });
}

} // namespace

void TfrmMain::OpenFromOutside(const QStringList& files) {
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    if (files.isEmpty())
        return;
    QTimer::singleShot(0, this, [this, files] { OpenWhenIdle(this, files); });
}

void TfrmMain::EndFromOutside() {
    if (closed_)
        return;
    QWidget* open = QApplication::activePopupWidget();
    if (!open)
        open = QApplication::activeModalWidget();
    if (open) {
        if (auto* dialog = qobject_cast<QDialog*>(open))
            dialog->reject();
        else
            open->close();
        QTimer::singleShot(50, this, [this] { EndFromOutside(); });
        return;
    }
    // Work running its own loop (its window may not be up yet) is asked to
    // stop; the bar ends once it has returned, never under it.
    if (workInLoop_ > 0) {
        endAsked_ = true;
        QTimer::singleShot(50, this, [this] { EndFromOutside(); });
        return;
    }
    Guard([this] { mnuEsceClick(); });
}

void TfrmMain::WorkInLoop::SetUpWindow(QProgressDialog& progress, const QString& caption) {
    progress.setWindowTitle(caption);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumWidth(440);
    progress.setMinimumDuration(0);
    progress.setAutoReset(false);
    progress.setValue(0);
}

bool TfrmMain::WorkInLoop::goesOn(const QProgressDialog& progress) const {
    return !progress.wasCanceled() && !bar_.endAsked_;
}

void TfrmMain::dragEnterEvent(QDragEnterEvent* event) {
    if (!LocalFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TfrmMain::dropEvent(QDropEvent* event) {
    const QStringList files = LocalFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    OpenFromOutside(files);
}

} // namespace verbalux
