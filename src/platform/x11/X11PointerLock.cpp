/*
 * Confines the pointer by mapping an input-only fence window over the requested rectangle and
 * grabbing the pointer with that fence as its confinement; release() ungrabs and destroys the
 * fence. The rectangle is converted to device pixels on the screen holding its centre, or on the
 * primary screen when no screen does. fence_ and grabbed_ carry the lock between confine(),
 * release() and the destructor.
 */
#include "platform/x11/X11PointerLock.h"

#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>

#include <cstdlib>

namespace verbalux {

namespace {

const QScreen* ScreenOf(const QRect& rect) {
    const QScreen* screen = QGuiApplication::screenAt(rect.center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// Moves the pointer to an absolute root position; X11 coordinates are 16-bit, hence the casts.
void Warp(xcb_connection_t* c, const QPoint& nativePoint) {
    xcb_warp_pointer(c, XCB_NONE, x11::RootScreen(c)->root, 0, 0, 0, 0,
                     static_cast<int16_t>(nativePoint.x()), static_cast<int16_t>(nativePoint.y()));
}

} // namespace

X11PointerLock::~X11PointerLock() {
    release();
}

bool X11PointerLock::confine(const QRect& screenRect) {
    xcb_connection_t* c = x11::Connection();
    if (!c || screenRect.isEmpty())
        return false;
    const QRect rect = x11::ToNative(screenRect, ScreenOf(screenRect));
    const xcb_window_t root = x11::RootScreen(c)->root;

    // Outside the rectangle the pointer first jumps to its top-left corner.
    auto cookie = xcb_query_pointer(c, root);
    if (xcb_query_pointer_reply_t* reply = xcb_query_pointer_reply(c, cookie, nullptr)) {
        if (!rect.contains(reply->root_x, reply->root_y))
            Warp(c, rect.topLeft());
        std::free(reply);
    }

    const uint32_t geometry[5] = {static_cast<uint32_t>(rect.x()), static_cast<uint32_t>(rect.y()),
                                  static_cast<uint32_t>(rect.width()),
                                  static_cast<uint32_t>(rect.height()), XCB_STACK_MODE_BELOW};
    // A repeated confine() reuses the fence and only moves and resizes it. Override-redirect keeps
    // the window manager from managing the fence; it starts at 1 × 1 and gets its real geometry
    // from the configure call below.
    if (!fence_) {
        fence_ = xcb_generate_id(c);
        const uint32_t overrideRedirect = 1;
        xcb_create_window(c, 0, fence_, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT, &overrideRedirect);
    }
    xcb_configure_window(c, fence_,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT | XCB_CONFIG_WINDOW_STACK_MODE,
                         geometry);
    xcb_map_window(c, fence_);

    // Owner events: the program's own windows still get their pointer events.
    auto grab = xcb_grab_pointer(c, 1, root, 0, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, fence_,
                                 XCB_NONE, XCB_CURRENT_TIME);
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(c, grab, nullptr);
    grabbed_ = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    // When the grab is refused, for instance because another program holds the pointer, the fence
    // is destroyed so that no bare input window stays mapped; the next call creates a new one.
    if (!grabbed_) {
        xcb_destroy_window(c, fence_);
        fence_ = 0;
    }
    xcb_flush(c);
    return grabbed_;
}

bool X11PointerLock::centre(const QRect& screenRect) {
    xcb_connection_t* c = x11::Connection();
    if (!c || screenRect.isEmpty())
        return false;
    const QRect rect = x11::ToNative(screenRect, ScreenOf(screenRect));
    // Example: a native rectangle (0, 0, 1920, 1080) puts the pointer at (960, 540). No grab is
    // made.
    Warp(c, QPoint(rect.left() + rect.width() / 2, rect.top() + rect.height() / 2));
    xcb_flush(c);
    return true;
}

void X11PointerLock::release() {
    xcb_connection_t* c = x11::Connection();
    if (!c)
        return;
    if (grabbed_)
        xcb_ungrab_pointer(c, XCB_CURRENT_TIME);
    if (fence_)
        xcb_destroy_window(c, fence_);
    // With nothing held, a second call only resets these and flushes.
    grabbed_ = false;
    fence_ = 0;
    xcb_flush(c);
}

} // namespace verbalux
