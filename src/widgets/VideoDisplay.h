#pragma once
// Shows the video graph's pictures: the newest frame, painted stretched, letter
// boxed or cropped (honouring the stream's pixel aspect ratio), in its place or
// full screen on the monitor that shows it. The pointer hides after a while
// without movement over the picture.

#include "platform/VideoGraph.h"

#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <mutex>

namespace verbalux {

// How the picture fills the display.
enum class TRatioModes {
    rmStretched = 0, // stretched to the display
    rmLetterBox = 1, // the whole picture, with bars
    rmCrop = 2,      // the display filled, the picture cut
};

class VideoDisplay : public QWidget, public VideoFrameSink {
    Q_OBJECT
public:
    explicit VideoDisplay(QWidget* parent = nullptr);

    // Any thread: keeps the frame and asks for one repaint.
    void presentFrame(const QImage& frame, double pixelAspectRatio) override;
    // The newest frame (an empty image before the first).
    QImage currentFrame() const;

    TRatioModes aspectRatio() const { return aspectRatio_; }
    void setAspectRatio(TRatioModes mode);

    // Milliseconds without movement before the pointer hides; 0 never hides it.
    int autoHideCursor() const { return autoHideMs_; }
    void setAutoHideCursor(int ms);
    bool cursorHidden() const { return cursorHidden_; }

    // Full screen on the monitor that shows the display, and back to its place.
    bool fullScreen() const { return fullScreen_; }
    void setFullScreen(bool on);
    void toggleFullScreen() { setFullScreen(!fullScreen_); }

    // The menu a right click opens at the pointer, in its place and full screen.
    void setPopupMenu(QMenu* menu) { popupMenu_ = menu; }
    QMenu* popupMenu() const { return popupMenu_; }

signals:
    // A right click at `globalPos`, also when no menu is set.
    void popupMenuRequested(const QPoint& globalPos);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void enterEvent(QEnterEvent*) override;
    void leaveEvent(QEvent*) override;
    void contextMenuEvent(QContextMenuEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void showPointer();
    void hidePointer();

    mutable std::mutex frameMutex_;
    QImage frame_;
    double pixelAspect_ = 1.0;
    std::atomic<bool> repaintPending_{false};

    // The whole picture by default: names written on a video must not be cut.
    TRatioModes aspectRatio_ = TRatioModes::rmLetterBox;
    int autoHideMs_ = 3000;
    bool cursorHidden_ = false;
    QTimer hideTimer_;
    bool fullScreen_ = false;
    QPointer<QMenu> popupMenu_;
};

} // namespace verbalux
