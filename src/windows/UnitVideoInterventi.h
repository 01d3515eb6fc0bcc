#pragma once
// The interventions list and the picture of a video recording, docked at a
// side edge. The window owns the video graph.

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
    // The window takes the video graph (null without one).
    TfrmVideoInterventi(const AppBarFactory& createAppBar, std::unique_ptr<VideoGraph> graph);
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

    std::unique_ptr<VideoGraph> FilterGraph1;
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
    std::unique_ptr<AppBar> appBar_;
};

} // namespace verbalux
