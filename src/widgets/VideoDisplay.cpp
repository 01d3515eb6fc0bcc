/*
 * Shows decoded frames: presentFrame keeps the newest one under a mutex from any thread and posts
 * at most one queued repaint at a time, and paintEvent copies it out under the lock and draws it
 * in the chosen aspect mode, corrected by the pixel aspect ratio. A single-shot timer hides the
 * pointer after autoHideMs_ without movement while it is over the display; movement or a right
 * click shows it again. setFullScreen turns the widget into a frameless top-level window on the
 * screen under its centre, and back into a child; Escape leaves full screen.
 */
#include "widgets/VideoDisplay.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <algorithm>

namespace verbalux {

VideoDisplay::VideoDisplay(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("DSVideoWindowEx1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    setMinimumSize(16, 16);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &VideoDisplay::hidePointer);
}

void VideoDisplay::presentFrame(const QImage& frame, double pixelAspectRatio) {
    {
        std::lock_guard lock(frameMutex_);
        frame_ = frame;
        // Zero, negative or NaN ratios become 1.0, so painting never scales a width by zero.
        pixelAspect_ = pixelAspectRatio > 0.0 ? pixelAspectRatio : 1.0;
    }
    // One repaint in flight at a time; it paints whatever frame is newest then.
    if (!repaintPending_.exchange(true)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                repaintPending_ = false;
                update();
            },
            Qt::QueuedConnection);
    }
}

QImage VideoDisplay::currentFrame() const {
    std::lock_guard lock(frameMutex_);
    return frame_;
}

void VideoDisplay::setAspectRatio(TRatioModes mode) {
    if (mode == aspectRatio_)
        return;
    aspectRatio_ = mode;
    update();
}

void VideoDisplay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    QImage frame;
    double par = 1.0;
    {
        std::lock_guard lock(frameMutex_);
        // Copied under the lock so that drawing runs without holding it.
        frame = frame_;
        par = pixelAspect_;
    }
    // The black ground is already painted, so an empty frame or display shows black.
    if (frame.isNull() || width() <= 0 || height() <= 0)
        return;
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF area(rect());
    // The picture's shape on screen: its width in square pixels by its height.
    const double shownW = frame.width() * par;
    const double shownH = frame.height();
    switch (aspectRatio_) {
    case TRatioModes::rmStretched:
        p.drawImage(area, frame, QRectF(frame.rect()));
        break;
    case TRatioModes::rmLetterBox: {
        // Letter box example: a 720x576 frame with ratio 16/15 is 768x576; in 1280x720 the scale
        // is min(1.667, 1.25) = 1.25, giving 960x720 centred with 160-pixel bars on each side.
        const double scale = std::min(area.width() / shownW, area.height() / shownH);
        QRectF target(0, 0, shownW * scale, shownH * scale);
        target.moveCenter(area.center());
        p.drawImage(target, frame, QRectF(frame.rect()));
        break;
    }
    case TRatioModes::rmCrop: {
        // Crop, same example: scale max(1.667, 1.25) = 1.667; the source is 1280/1.667/1.0667 =
        // 720 by 720/1.667 = 432 frame pixels, centred, so rows 72 to 504 fill the display.
        const double scale = std::max(area.width() / shownW, area.height() / shownH);
        // The part of the picture that fits, in the frame's own pixels.
        QRectF source(0, 0, area.width() / scale / par, area.height() / scale);
        source.moveCenter(QRectF(frame.rect()).center());
        p.drawImage(area, frame, source);
        break;
    }
    }
}

void VideoDisplay::setAutoHideCursor(int ms) {
    // Negative delays become 0, which turns hiding off; showPointer applies the new delay at once.
    autoHideMs_ = std::max(ms, 0);
    showPointer();
}

void VideoDisplay::showPointer() {
    if (cursorHidden_) {
        unsetCursor();
        cursorHidden_ = false;
    }
    // The countdown runs only while the pointer is over the display.
    if (autoHideMs_ > 0 && underMouse())
        hideTimer_.start(autoHideMs_);
    else
        hideTimer_.stop();
}

void VideoDisplay::hidePointer() {
    // A timeout arriving after hiding was turned off does nothing.
    if (autoHideMs_ <= 0)
        return;
    setCursor(Qt::BlankCursor);
    cursorHidden_ = true;
}

void VideoDisplay::mouseMoveEvent(QMouseEvent* event) {
    showPointer();
    // Every movement restarts the full delay.
    if (autoHideMs_ > 0)
        hideTimer_.start(autoHideMs_);
    QWidget::mouseMoveEvent(event);
}

void VideoDisplay::enterEvent(QEnterEvent* event) {
    if (autoHideMs_ > 0)
        hideTimer_.start(autoHideMs_);
    QWidget::enterEvent(event);
}

void VideoDisplay::leaveEvent(QEvent* event) {
    // Leaving stops the countdown; the blank cursor is set on this widget only, so it never
    // affects the pointer elsewhere.
    hideTimer_.stop();
    QWidget::leaveEvent(event);
}

void VideoDisplay::contextMenuEvent(QContextMenuEvent* event) {
    showPointer();
    // The signal goes out whether or not a menu is set; popupMenu_ is a QPointer, so a deleted
    // menu reads as null.
    emit popupMenuRequested(event->globalPos());
    if (popupMenu_)
        popupMenu_->popup(event->globalPos());
    event->accept();
}

void VideoDisplay::keyPressEvent(QKeyEvent* event) {
    // Escape is taken only in full screen; otherwise it goes to the base handler.
    if (fullScreen_ && event->key() == Qt::Key_Escape) {
        setFullScreen(false);
        return;
    }
    QWidget::keyPressEvent(event);
}

void VideoDisplay::setFullScreen(bool on) {
    if (on == fullScreen_)
        return;
    if (on) {
        // The screen under the display's centre; the widget's own screen if none is found there.
        QScreen* screen = QGuiApplication::screenAt(mapToGlobal(rect().center()));
        if (!screen)
            screen = this->screen();
        // A window of its own, still owned by the window it came from.
        setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        if (screen) {
            setGeometry(screen->geometry());
            // create() makes the native window now, so its handle exists to be moved to the chosen
            // screen before showing.
            create();
            if (QWindow* w = windowHandle())
                w->setScreen(screen);
        }
        fullScreen_ = true;
        showFullScreen();
        activateWindow();
    } else {
        // Back into its place in the parent's layout.
        setWindowFlags(Qt::Widget);
        fullScreen_ = false;
        show();
        if (parentWidget() && parentWidget()->layout())
            parentWidget()->layout()->activate();
    }
    update();
}

} // namespace verbalux
