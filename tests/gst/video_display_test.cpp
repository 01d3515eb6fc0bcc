// The video display with pictures made here: aspect modes and pixel aspect,
// frames from other threads, full screen, the pointer and the popup menu.

#include "TestMedia.h"
#include "widgets/VideoDisplay.h"

#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <thread>

using namespace verbalux;
namespace media = verbalux::testmedia;

namespace {

// A 16:9 picture, blue with a red band down its left edge.
QImage Picture() {
    // 160 by 90 is 16:9. The red band covers the first 8 columns, so it is 5 px wide when
    // stretched to 100 px and about 9 px wide when scaled to 100 px high for crop.
    QImage image(160, 90, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 8; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

// Sets the mode first, so that each grab renders the picture under that mode.
QImage Shot(VideoDisplay& display, TRatioModes mode) {
    display.setAspectRatio(mode);
    return display.grab().toImage();
}

// Treats colours as matching when every channel differs by less than 40. This absorbs colours
// blended by scaling, so (230,20,10) still counts as red.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
           std::abs(a.blue() - b.blue()) < 40;
}

} // namespace

// In a 100×100 display, letter box scales the picture to about 100×56, leaving black bars of about
// 22 px at the top and bottom. Crop scales it to about 178×100 and cuts about 39 px from each
// side, which removes the red band.
TEST(VideoDisplay, AspectModesPlaceThePicture) {
    VideoDisplay display;
    display.resize(100, 100);
    EXPECT_EQ(display.aspectRatio(), TRatioModes::rmLetterBox);
    // A pixel aspect of 1.0 means square pixels, so the picture's shape comes from its 160×90 size
    // alone.
    display.presentFrame(Picture(), 1.0);

    struct Case {
        TRatioModes mode;
        QPoint at;
        QColor expected;
    };
    const Case cases[] = {
        // Stretched: the whole picture over the whole display.
        {TRatioModes::rmStretched, {0, 0}, Qt::red},
        {TRatioModes::rmStretched, {60, 99}, Qt::blue},
        // Letter box: the whole picture, bars above and below.
        {TRatioModes::rmLetterBox, {50, 5}, Qt::black},
        {TRatioModes::rmLetterBox, {1, 50}, Qt::red},
        {TRatioModes::rmLetterBox, {50, 94}, Qt::black},
        // Crop: the display filled, the sides (and the red band) cut away.
        {TRatioModes::rmCrop, {0, 0}, Qt::blue},
        {TRatioModes::rmCrop, {99, 99}, Qt::blue},
    };
    // Each case sets its mode again before grabbing, so the order of the cases does not matter.
    for (const Case& c : cases) {
        const QColor got = Shot(display, c.mode).pixelColor(c.at);
        EXPECT_TRUE(Near(got, c.expected)) << int(c.mode) << " at " << c.at.x() << "," << c.at.y()
                                           << " got " << got.name().toStdString();
    }
}

// 720×576 is 5:4. In a 180 px high letter box it is 225 px wide, leaving bars of about 47 px at
// each side. With a pixel aspect of 64/45 its width counts as 1024, and 1024:576 is 16:9, which
// fills the whole 320×180 display.
TEST(VideoDisplay, HonoursThePixelAspectRatio) {
    VideoDisplay display;
    display.resize(320, 180);
    display.setAspectRatio(TRatioModes::rmLetterBox);
    QImage pal(720, 576, QImage::Format_RGB32);
    pal.fill(Qt::white);
    // Square pixels: a 5:4 picture, with bars at the sides of a 16:9 display.
    display.presentFrame(pal, 1.0);
    // The colours are compared exactly because the probe at x=2 lies well inside either a bar or
    // the white picture.
    EXPECT_EQ(display.grab().toImage().pixelColor(2, 90), QColor(Qt::black));
    // Wide pixels (64:45): the same frame is 16:9 and fills the display.
    display.presentFrame(pal, 64.0 / 45.0);
    EXPECT_EQ(display.grab().toImage().pixelColor(2, 90), QColor(Qt::white));
}

// 200 frames arrive from another thread and only the last one is green. Seeing green after the
// join shows that the newest frame wins, whatever happened to the ones before it.
TEST(VideoDisplay, TakesFramesFromOtherThreadsAndShowsTheNewest) {
    VideoDisplay display;
    display.resize(40, 40);
    display.setAspectRatio(TRatioModes::rmStretched);
    std::thread producer([&] {
        for (int i = 0; i < 200; ++i) {
            QImage frame(32, 32, QImage::Format_RGB32);
            frame.fill(i == 199 ? QColor(Qt::green) : QColor(i, 0, 0));
            display.presentFrame(frame, 1.0);
        }
    });
    producer.join();
    media::spin(20);
    EXPECT_EQ(display.grab().toImage().pixelColor(20, 20), QColor(Qt::green));
}

// With zero margins in a layout, the display covers the whole panel, which gives an exact geometry
// to return to.
TEST(VideoDisplay, FullScreenOnItsMonitorAndBack) {
    QWidget panel;
    auto* layout = new QVBoxLayout(&panel);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* display = new VideoDisplay(&panel);
    layout->addWidget(display);
    panel.resize(292, 270);
    panel.show();
    media::spin(10);
    ASSERT_EQ(display->geometry(), panel.rect());

    display->toggleFullScreen();
    EXPECT_TRUE(display->fullScreen());
    // In full screen the display becomes a window of its own but keeps the panel as its parent,
    // which is how it returns to the layout.
    EXPECT_TRUE(display->isWindow());
    EXPECT_EQ(display->parentWidget(), &panel);
    media::spin(10);
    EXPECT_EQ(display->geometry(), display->screen()->geometry());

    display->toggleFullScreen();
    media::spin(10);
    EXPECT_FALSE(display->fullScreen());
    EXPECT_FALSE(display->isWindow());
    EXPECT_TRUE(display->isVisible());
    EXPECT_EQ(display->geometry(), panel.rect());
}

// Setting the delay to 40 ms keeps the test from waiting out the default of 3 s. The 1 s bound in
// waitUntil leaves a wide margin.
TEST(VideoDisplay, PointerHidesAfterStillnessAndReturnsOnMovement) {
    VideoDisplay display;
    EXPECT_EQ(display.autoHideCursor(), 3000);
    display.setAutoHideCursor(40);
    display.resize(100, 100);
    display.show();
    // sendEvent delivers the synthetic move synchronously, so the state can be checked straight
    // after.
    auto move = [&] {
        QMouseEvent e(QEvent::MouseMove, QPointF(10, 10), QPointF(10, 10), QPointF(10, 10),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&display, &e);
    };
    move();
    EXPECT_FALSE(display.cursorHidden());
    ASSERT_TRUE(media::waitUntil([&] { return display.cursorHidden(); }, 1000));
    EXPECT_EQ(display.cursor().shape(), Qt::BlankCursor);
    move();
    EXPECT_FALSE(display.cursorHidden());
    EXPECT_NE(display.cursor().shape(), Qt::BlankCursor);

    // A delay of 0 turns hiding off. The 80 ms spin is twice the former delay, so the pointer
    // would have hidden by then if hiding were still on.
    display.setAutoHideCursor(0);
    move();
    media::spin(80);
    EXPECT_FALSE(display.cursorHidden());
}

TEST(VideoDisplay, RightClickAsksForThePopupMenu) {
    VideoDisplay display;
    display.resize(100, 100);
    QSignalSpy spy(&display, &VideoDisplay::popupMenuRequested);
    // The local point (5,6) and the global point (105,206) differ, so the check shows that the
    // signal carries the global point.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(5, 6), QPoint(105, 206));
    QCoreApplication::sendEvent(&display, &e);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toPoint(), QPoint(105, 206));
}
