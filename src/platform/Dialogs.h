#pragma once
// Message boxes, the open dialog and modal windows, behind one seam so that
// tests script the answers instead of blocking on a modal box.

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
class QDialog;

namespace verbalux {

enum class MsgIcon { None, Information, Question, Warning, Error };
enum class MsgButtons { Ok, OkCancel };
enum class MsgResult { Ok, Cancel };

// Where the user chose to save, and which entry of the filter was selected
// (from 0).
struct SaveChoice {
    QString path;
    int filterIndex = 0;
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Texts break lines with a single CR ("\r"), as the program writes them.
    virtual MsgResult message(QWidget* owner, const QString& text, const QString& caption,
                              MsgIcon icon, MsgButtons buttons = MsgButtons::Ok) = 0;
    // The chosen files in the dialog's order; nothing when the user cancels.
    virtual std::optional<QStringList> openFiles(QWidget* owner, const QString& filter) = 0;
    // The save dialog, starting at `suggested`; `filter` as for openFiles. A
    // name typed without extension gets the selected entry's. Nothing when the
    // user cancels.
    virtual std::optional<SaveChoice> saveFile(QWidget* owner, const QString& caption,
                                               const QString& suggested, const QString& filter) = 0;
    // Shows a window modally and returns when it closes.
    virtual int execModal(QDialog* dialog) = 0;
};

} // namespace verbalux
