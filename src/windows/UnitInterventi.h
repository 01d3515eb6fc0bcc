#pragma once
// The interventions list of an audio recording, docked at a side edge.

#include "platform/AppBar.h"

#include <QWidget>

#include <memory>

class QAction;
class QMenu;

namespace verbalux {

class TfrmMain;
class ColumnListBox;

// "Intervento" 198 px and "Momento" 85 px.
ColumnListBox* MakeInterventionsList(QWidget* parent);
// A list window closes auto-hidden at its edge, hidden and disabled, and the
// menu entry that shows it is enabled again.
void CloseListWindow(TfrmMain* main, QWidget* window, AppBar* bar);

class TfrmInterventi : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInterventi(TfrmMain* main);
    ~TfrmInterventi() override;

    void FormCreate();
    void FormClose();
    void mnuEsceClick();
    void ListBoxInterventiClick();

    ColumnListBox* ListBoxInterventi = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* mnuEsce = nullptr;
    AppBar* appBar() const { return appBar_.get(); }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    TfrmMain* main_;
    std::unique_ptr<AppBar> appBar_;
};

} // namespace verbalux
