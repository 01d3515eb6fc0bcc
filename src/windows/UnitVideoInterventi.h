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

    std::unique_ptr<VideoGraph> FilterGraph1;
    ColumnListBox* ListBoxInterventi = nullptr;
    QSplitter* Splitter1 = nullptr;
    QFrame* PanelVideo = nullptr;
    // The graph's picture; fills PanelVideo.
    VideoDisplay* DSVideoWindowEx1 = nullptr;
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
