#pragma once
// Message boxes and the open dialog with Qt.

#include "platform/Dialogs.h"

namespace verbalux {

class QtDialogs : public Dialogs {
public:
    MsgResult message(QWidget* owner, const QString& text, const QString& caption, MsgIcon icon,
                      MsgButtons buttons) override;
    std::optional<QStringList> openFiles(QWidget* owner, const QString& filter) override;
    std::optional<SaveChoice> saveFile(QWidget* owner, const QString& caption,
                                       const QString& suggested, const QString& filter) override;
    int execModal(QDialog* dialog) override;
};

// "Name (*.a;*.b)|*.a;*.b|..." into Qt's "Name (*.a *.b);;...".
QString ToQtFilter(const QString& filter);

} // namespace verbalux
