#pragma once
// The media list: every recording chosen at once, with its date and length.

#include <QWidget>

class QAction;
class QMenu;

namespace verbalux {

class TfrmMain;
class ColumnListBox;

class TfrmFileAudio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmFileAudio(TfrmMain* main);

    void FormCreate();
    void FormClose();
    void mnuEsceClick();

    ColumnListBox* ListBoxFile = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* mnuEsce = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMain* main_;
};

} // namespace verbalux
