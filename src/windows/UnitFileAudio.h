#pragma once
// The media list: every recording chosen at once, with its date and length.

#include <QWidget>

class QAction;
class QMenu;

namespace verbalux {

class ColumnListBox;

class TfrmFileAudio : public QWidget {
    Q_OBJECT
public:
    // Placed against the bar's top.
    explicit TfrmFileAudio(const QWidget* bar);

    void FormCreate(const QWidget* bar);
    void FormClose();
    void mnuEsceClick();

    ColumnListBox* ListBoxFile = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* mnuEsce = nullptr;

signals:
    // A file of the list was clicked.
    void fileChosen();
    // The window is closing.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
};

} // namespace verbalux
