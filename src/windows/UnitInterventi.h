#pragma once
// The interventions list of an audio recording, docked at a side edge.

#include "platform/AppBar.h"

#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QMenu;

namespace verbalux {

class ColumnListBox;

// Docks a top-level window as a desktop application bar; may be empty.
using AppBarFactory = std::function<std::unique_ptr<AppBar>(QWidget* window)>;

// "Intervento" 198 px and "Momento" 85 px.
ColumnListBox* MakeInterventionsList(QWidget* parent);
// A list window closes auto-hidden at its edge, hidden and disabled.
void CloseListWindow(QWidget* window, AppBar* bar);

class TfrmInterventi : public QWidget {
    Q_OBJECT
public:
    explicit TfrmInterventi(const AppBarFactory& createAppBar);
    ~TfrmInterventi() override;

    void FormCreate(const AppBarFactory& createAppBar);
    void FormClose();
    void mnuEsceClick();
    // Reports the row clicked, if any.
    void ListBoxInterventiClick();

    ColumnListBox* ListBoxInterventi = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* mnuEsce = nullptr;
    AppBar* appBar() const { return appBar_.get(); }

signals:
    // A row of the list was clicked.
    void interventionChosen(int row);
    // The window is closing.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<AppBar> appBar_;
};

} // namespace verbalux
