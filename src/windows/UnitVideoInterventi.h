#pragma once
// The interventions list and the picture of a video recording, docked at a
// side edge. The window owns the video graph.

#include "platform/AppBar.h"
#include "platform/VideoGraph.h"

#include <QWidget>

#include <memory>

class QAction;
class QFrame;
class QMenu;
class QSplitter;

namespace verbalux {

class TfrmMain;
class ColumnListBox;
class VideoDisplay;

class TfrmVideoInterventi : public QWidget {
    Q_OBJECT
public:
    explicit TfrmVideoInterventi(TfrmMain* main);
    ~TfrmVideoInterventi() override;

    void FormCreate();
    void FormClose();
    void mnuEsceClick();
    void ListBoxInterventiClick();
    void FilterGraph1GraphComplete();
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

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    TfrmMain* main_;
    std::unique_ptr<AppBar> appBar_;
};

} // namespace verbalux
