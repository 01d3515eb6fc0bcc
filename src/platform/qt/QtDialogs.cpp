/*
 * Wraps Qt's message box and file dialogs behind the Dialogs interface. Callers pass filters as
 * "name|patterns" pairs, which ToQtFilter turns into Qt's ";;"-separated form. The save dialog
 * keeps its default suffix in step with the selected filter entry, preselects the entry matching
 * the suggested name's extension, and returns the chosen path with that entry's index. execModal
 * only runs the given dialog's own event loop.
 */
#include "platform/qt/QtDialogs.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QRegularExpression>

namespace verbalux {

// Reads the input as name/patterns pairs; a trailing name without patterns is dropped by the i + 1
// bound. Example: "Testo (*.txt)|*.txt;*.md" becomes "Testo (*.txt *.md)". The name's own
// parenthesis is cut and rebuilt from the patterns, so the shown list matches what Qt filters by.
QString ToQtFilter(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        QString name = parts[i];
        const int paren = name.indexOf(QLatin1Char('('));
        if (paren >= 0)
            name = name.left(paren).trimmed();
        out << QStringLiteral("%1 (%2)").arg(name, patterns);
    }
    return out.join(QStringLiteral(";;"));
}

MsgResult QtDialogs::message(QWidget* owner, const QString& text, const QString& caption,
                             MsgIcon icon, MsgButtons buttons) {
    QMessageBox box(owner);
    box.setWindowTitle(caption);
    QString shown = text;
    shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (icon) {
    case MsgIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MsgIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MsgIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    case MsgIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MsgIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    }
    // Any value other than OkCancel gets a lone Ok button.
    if (buttons == MsgButtons::OkCancel) {
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
    } else {
        box.setStandardButtons(QMessageBox::Ok);
    }
    // Any result other than Ok, including a box closed without pressing Ok, maps to Cancel.
    return box.exec() == QMessageBox::Ok ? MsgResult::Ok : MsgResult::Cancel;
}

std::optional<QStringList> QtDialogs::openFiles(QWidget* owner, const QString& filter) {
    const QStringList files =
        QFileDialog::getOpenFileNames(owner, QString(), QString(), ToQtFilter(filter));
    // An empty selection is treated as a cancel, so callers never get an empty list.
    if (files.isEmpty())
        return std::nullopt;
    return files;
}

std::optional<SaveChoice> QtDialogs::saveFile(QWidget* owner, const QString& caption,
                                              const QString& suggested, const QString& filter) {
    QFileDialog dialog(owner, caption, suggested, ToQtFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Read back from the dialog so the entries are Qt's own strings, which lets indexOf find
    // selectedNameFilter() later.
    const QStringList entries = dialog.nameFilters();
    // The default extension follows the selected entry ("Nome (*.srt)").
    auto suffixOf = [](const QString& entry) {
        // Takes the text after the first "*." up to the next space, semicolon or parenthesis.
        // "Sottotitoli (*.srt *.sub)" yields "srt", and an entry without "*." yields an empty
        // suffix.
        const qsizetype star = entry.indexOf(QStringLiteral("*."));
        if (star < 0)
            return QString();
        return entry.mid(star + 2).section(QRegularExpression(QStringLiteral("[ ;)]")), 0, 0);
    };
    // The user's later choice of filter resets the default suffix, so a name typed without an
    // extension gets the selected type's extension.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                     [&](const QString& entry) { dialog.setDefaultSuffix(suffixOf(entry)); });
    // Lowercased extension of the suggested name; with no dot, lastIndexOf gives -1 and the whole
    // name is compared instead.
    const QString ext = suggested.mid(suggested.lastIndexOf(QLatin1Char('.')) + 1).toLower();
    // Selects the first entry whose first pattern matches, ignoring case, so "Out.SRT" selects the
    // *.srt entry.
    for (const QString& entry : entries) {
        if (suffixOf(entry).toLower() == ext) {
            dialog.selectNameFilter(entry);
            break;
        }
    }
    // The connection reacts to the user's later choices; this sets the suffix for the entry
    // selected now, whether it was matched above or is Qt's initial one.
    dialog.setDefaultSuffix(suffixOf(dialog.selectedNameFilter()));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The index is the selected entry's position in the list read before exec, or -1 if Qt reports
    // a filter that is not in it.
    return SaveChoice{dialog.selectedFiles().first(),
                      static_cast<int>(entries.indexOf(dialog.selectedNameFilter()))};
}

int QtDialogs::execModal(QDialog* dialog) {
    return dialog->exec();
}

} // namespace verbalux
