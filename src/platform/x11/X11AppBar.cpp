#include "platform/x11/X11AppBar.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>

namespace verbalux {

namespace {

xcb_connection_t* connection() {
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t a = reply->atom;
    free(reply);
    return a;
}

xcb_window_t rootOf(xcb_connection_t* c) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    return xcb_setup_roots_iterator(setup).data->root;
}

// Autohidden bars keep a strip this wide on screen.
constexpr int kHiddenStrip = 2;

} // namespace

QRect DockedRect(const QRect& screen, AppBarEdge edge, int size) {
    switch (edge) {
    case AppBarEdge::Top:
        return QRect(screen.left(), screen.top(), screen.width(), size);
    case AppBarEdge::Bottom:
        return QRect(screen.left(), screen.bottom() + 1 - size, screen.width(), size);
    case AppBarEdge::Left:
        return QRect(screen.left(), screen.top(), size, screen.height());
    case AppBarEdge::Right:
        return QRect(screen.right() + 1 - size, screen.top(), size, screen.height());
    }
    return screen;
}

X11AppBar::X11AppBar(QWidget* window) : window_(window) {
    if (available()) {
        window_->setAttribute(Qt::WA_X11NetWmWindowTypeDock);
        window_->winId();
    }
}

X11AppBar::~X11AppBar() = default;

bool X11AppBar::available() {
    return connection() != nullptr;
}

void X11AppBar::setVertDockSizes(int minimum, int size, int maximum) {
    vertMin_ = minimum;
    vertMax_ = std::max(minimum, maximum);
    vertSize_ = std::clamp(size, vertMin_, vertMax_);
}

void X11AppBar::setAlwaysOnTop(bool on) {
    alwaysOnTop_ = on;
}

void X11AppBar::setEdge(AppBarEdge edge) {
    edge_ = edge;
    reapply();
}

void X11AppBar::reapply() {
    const QScreen* screen =
        window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const bool horizontal = edge_ == AppBarEdge::Top || edge_ == AppBarEdge::Bottom;
    const int size = horizontal ? horzSize_ : vertSize_;
    const QRect full = screen->geometry();
    QRect rect = DockedRect(full, edge_, size);
    if (autoHide_) {
        // Hidden against the edge: only a thin strip stays on screen.
        const QRect strip = DockedRect(full, edge_, kHiddenStrip);
        rect.moveTo(edge_ == AppBarEdge::Right  ? strip.left()
                    : edge_ == AppBarEdge::Left ? strip.right() + 1 - rect.width()
                                                : rect.left(),
                    edge_ == AppBarEdge::Bottom ? strip.top()
                    : edge_ == AppBarEdge::Top  ? strip.bottom() + 1 - rect.height()
                                                : rect.top());
    }
    window_->setGeometry(rect);
    if (available())
        applyX11(rect, !autoHide_);
}

void X11AppBar::applyX11(const QRect& rect, bool reserve) {
    xcb_connection_t* c = connection();
    QWindow* handle = window_->windowHandle();
    if (!c || !handle)
        return;
    const auto win = static_cast<xcb_window_t>(handle->winId());
    const xcb_atom_t cardinal = XCB_ATOM_CARDINAL;

    const xcb_atom_t type = atom(c, "_NET_WM_WINDOW_TYPE");
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, type, XCB_ATOM_ATOM, 32, 1, &dock);

    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_DESKTOP"), cardinal, 32, 1,
                        &allDesktops);

    // left, right, top, bottom, then the start and end of each strip.
    uint32_t strut[12] = {};
    if (reserve) {
        const QRect screen = window_->screen()->geometry();
        switch (edge_) {
        case AppBarEdge::Left:
            strut[0] = rect.width();
            strut[4] = rect.top();
            strut[5] = rect.bottom();
            break;
        case AppBarEdge::Right:
            strut[1] = rect.width();
            strut[6] = rect.top();
            strut[7] = rect.bottom();
            break;
        case AppBarEdge::Top:
            strut[2] = rect.height();
            strut[8] = rect.left();
            strut[9] = rect.right();
            break;
        case AppBarEdge::Bottom:
            strut[3] = screen.bottom() + 1 - rect.top();
            strut[10] = rect.left();
            strut[11] = rect.right();
            break;
        }
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_STRUT"), cardinal, 32, 4,
                        strut);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, atom(c, "_NET_WM_STRUT_PARTIAL"), cardinal,
                        32, 12, strut);

    // Qt's idea of the position can be stale: place the window directly too.
    const uint32_t geometry[4] = {static_cast<uint32_t>(rect.x()), static_cast<uint32_t>(rect.y()),
                                  static_cast<uint32_t>(rect.width()),
                                  static_cast<uint32_t>(rect.height())};
    xcb_configure_window(c, win,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    if (window_->isVisible())
        sendState(alwaysOnTop_);
    xcb_flush(c);
}

void X11AppBar::sendState(bool above) {
    xcb_connection_t* c = connection();
    QWindow* handle = window_->windowHandle();
    if (!c || !handle)
        return;
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    const xcb_atom_t aboveAtom = atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t belowAtom = atom(c, "_NET_WM_STATE_BELOW");
    auto send = [&](uint32_t action, xcb_atom_t property) {
        xcb_client_message_event_t ev{};
        ev.response_type = XCB_CLIENT_MESSAGE;
        ev.format = 32;
        ev.window = static_cast<xcb_window_t>(handle->winId());
        ev.type = state;
        ev.data.data32[0] = action; // 0 remove, 1 add
        ev.data.data32[1] = property;
        ev.data.data32[3] = 1;
        xcb_send_event(c, 0, rootOf(c),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&ev));
    };
    send(above ? 1 : 0, aboveAtom);
    send(above ? 0 : 1, belowAtom);
}

} // namespace verbalux
