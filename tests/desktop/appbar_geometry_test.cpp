// Where a bar goes and what it reserves, without a display; and the behaviour
// of the X11 links when the program does not run on X11.

#include "platform/x11/X11AppBar.h"
#include "platform/x11/X11PointerLock.h"

#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <array>

using namespace verbalux;

namespace {

// The single 1280x800 monitor shared by the geometry cases; its height matches the root height of
// 800 passed to StrutPartial.
const QRect kScreen(0, 0, 1280, 800);

using Strut = std::array<uint32_t, 12>;

} // namespace

// Struts follow the _NET_WM_STRUT_PARTIAL order: left, right, top, bottom widths, then start and
// end of each edge's range (left y, right y, top x, bottom x), ends inclusive. For example, a
// 292-wide left bar on the right monitor reserves 1280 + 292 = 1572 from the root's left edge,
// over y 0..799.
TEST(AppBarGeometry, StrutReservesTheBarsStripOfTheRootWindow) {
    struct Case {
        const char* name;
        QRect area;
        AppBarEdge edge;
        int size;
        int rootWidth;
        Strut strut;
    };
    const Case cases[] = {
        {"bottom", kScreen, AppBarEdge::Bottom, 80, 1280, {0, 0, 0, 80, 0, 0, 0, 0, 0, 0, 0, 1279}},
        {"top", kScreen, AppBarEdge::Top, 80, 1280, {0, 0, 80, 0, 0, 0, 0, 0, 0, 1279, 0, 0}},
        {"right, beside a bottom bar",
         QRect(0, 0, 1280, 720),
         AppBarEdge::Right,
         292,
         1280,
         {0, 292, 0, 0, 0, 0, 0, 719, 0, 0, 0, 0}},
        {"left, below a top bar",
         QRect(0, 80, 1280, 720),
         AppBarEdge::Left,
         292,
         1280,
         {292, 0, 0, 0, 80, 799, 0, 0, 0, 0, 0, 0}},
        // A second monitor to the right: struts count from the root window's edges.
        {"bottom of the right monitor",
         QRect(1280, 0, 1280, 800),
         AppBarEdge::Bottom,
         80,
         2560,
         {0, 0, 0, 80, 0, 0, 0, 0, 0, 0, 1280, 2559}},
        {"left of the right monitor",
         QRect(1280, 0, 1280, 800),
         AppBarEdge::Left,
         292,
         2560,
         {1572, 0, 0, 0, 0, 799, 0, 0, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        const QRect rect = DockedRect(c.area, c.edge, c.size);
        // The root window is always 800 high here, so only the width varies between one and two
        // monitors.
        EXPECT_EQ(StrutPartial(rect, c.edge, c.rootWidth, 800), c.strut) << c.name;
    }
}

// Each expected rectangle leaves 2 pixels inside the screen: a bottom bar of 80 starts at y 798,
// and a left bar of 292 at x -290.
TEST(AppBarGeometry, AutoHiddenBarLeavesTwoPixelsOnScreen) {
    struct Case {
        AppBarEdge edge;
        int size;
        QRect hidden;
    };
    const Case cases[] = {
        {AppBarEdge::Bottom, 80, QRect(0, 798, 1280, 80)},
        {AppBarEdge::Top, 80, QRect(0, -78, 1280, 80)},
        {AppBarEdge::Right, 292, QRect(1278, 0, 292, 800)},
        {AppBarEdge::Left, 292, QRect(-290, 0, 292, 800)},
    };
    for (const Case& c : cases) {
        const QRect hidden =
            AutoHiddenRect(kScreen, DockedRect(kScreen, c.edge, c.size), c.edge, kAutoHideStrip);
        EXPECT_EQ(hidden, c.hidden) << int(c.edge);
        // The visible part is the strip times the bar's length: 1280 for the horizontal bars of
        // size 80, 800 for the vertical ones.
        EXPECT_EQ((hidden & kScreen).width() * (hidden & kScreen).height(),
                  kAutoHideStrip * (c.size == 80 ? 1280 : 800));
    }
}

// With one axis allowed, the screen half decides: y 399 snaps to Top, y 400 to Bottom. With all
// edges allowed, the smallest distance wins: (100, 300) is 100 from the left, 300 from the top and
// 500 from the bottom, so Left.
TEST(AppBarGeometry, DraggingSnapsToTheNearestAllowedEdge) {
    using E = AppBarEdge;
    const uint8_t topBottom = abf::AllowTop | abf::AllowBottom;
    const uint8_t leftRight = abf::AllowLeft | abf::AllowRight;
    struct Case {
        QPoint point;
        uint8_t flags;
        E current;
        E expected;
    };
    const Case cases[] = {
        // By screen half, whatever the other coordinate.
        {{5, 399}, topBottom, E::Bottom, E::Top},
        {{1275, 400}, topBottom, E::Top, E::Bottom},
        {{639, 5}, leftRight, E::Right, E::Left},
        {{640, 795}, leftRight, E::Left, E::Right},
        // A bar that may not move stays.
        {{640, 10}, 0, E::Bottom, E::Bottom},
        // With every edge allowed, the closest one.
        {{100, 300}, topBottom | leftRight, E::Bottom, E::Left},
        {{700, 790}, topBottom | leftRight, E::Top, E::Bottom},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NearestAllowedEdge(kScreen, c.point, c.flags, c.current), c.expected)
            << c.point.x() << "," << c.point.y();
}

// The tests run offscreen: no X11, as on a pure Wayland desktop.
TEST(AppBarWithoutX11, PlacesAFramelessWindowAlongItsEdge) {
    // The fallback path is tested only when no X11 connection exists.
    ASSERT_FALSE(X11AppBar::available());
    QWidget window(nullptr, Qt::Window);
    X11AppBar bar(&window);
    // Building the X11AppBar alone sets these flags on the window.
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(window.windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // The offscreen screen's size is read back, not assumed to be kScreen.
    const QRect screen = window.screen()->geometry();

    bar.setHorzDockSize(80);
    bar.setEdge(AppBarEdge::Bottom);
    EXPECT_EQ(window.geometry(), DockedRect(screen, AppBarEdge::Bottom, 80));

    // The third dock size, 500, becomes the width; with auto-hide on, the window still lands on
    // the full docked rectangle, not an off-screen one.
    bar.setVertDockSizes(50, 900, 500);
    bar.setAutoHide(true);
    bar.setEdge(AppBarEdge::Right);
    EXPECT_EQ(window.geometry(), DockedRect(screen, AppBarEdge::Right, 500));
}

// Without X11, both requests return false, and release must still be callable.
TEST(PointerLockWithoutX11, ReportsFailure) {
    X11PointerLock lock;
    EXPECT_FALSE(lock.confine(QRect(10, 10, 100, 40)));
    EXPECT_FALSE(lock.centre(QRect(10, 10, 100, 40)));
    lock.release();
}
