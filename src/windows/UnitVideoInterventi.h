#pragma once
// The interventions list and the picture of a video recording, docked at a
// side edge. It shows the picture of the bar's video graph.

#include "platform/AppBar.h"
#include "platform/VideoGraph.h"
#include "windows/UnitInterventi.h"

#include <QWidget>

#include <memory>

class QAction;
class QFrame;
class QMenu;
class QSplitter;

namespace verbalux {

class ColumnListBox;
class VideoDisplay;

class TfrmVideoInterventi : public QWidget {
    Q_OBJECT
public:
    // The bar's video graph (null without one), which outlives the window or
    // is let go first through detachGraph().
    TfrmVideoInterventi(const AppBarFactory& createAppBar, VideoGraph* graph);
    ~TfrmVideoInterventi() override;

    void FormCreate(const AppBarFactory& createAppBar);
    void FormClose();
    void mnuEsceClick();
    // Reports the row clicked, if any.
    void ListBoxInterventiClick();
    void FormActivate();
    void pmnStretchedClick();
    void pmnLetterBoxClick();
    void pmnCropClick();
    void pmnFullScreenClick();
    void pmnCloseClick();

    ColumnListBox* ListBoxInterventi = nullptr;
    QSplitter* Splitter1 = nullptr;
    QFrame* PanelVideo = nullptr;
    // The graph's picture; fills PanelVideo.
    VideoDisplay* DSVideoWindowEx1 = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* mnuEsce = nullptr;
    // The picture's menu: the three aspect modes (radio items whose index is
    // the mode), full screen and close.
    QMenu* PopupMenuVideo = nullptr;
    QAction* pmnStretched = nullptr;
    QAction* pmnLetterBox = nullptr;
    QAction* pmnCrop = nullptr;
    QAction* pmnFullScreen = nullptr;
    QAction* pmnClose = nullptr;
    AppBar* appBar() const { return appBar_.get(); }
    // The graph shows and reports nothing here any more.
    void detachGraph();

signals:
    // A row of the list was clicked.
    void interventionChosen(int row);
    // The graph played to its end.
    void graphComplete();
    // The window was shown or activated.
    void activated();
    // The window is closing.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    VideoGraph* graph_ = nullptr;
    std::unique_ptr<AppBar> appBar_;
};

} // namespace verbalux
