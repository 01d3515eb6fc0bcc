/*
 * Turns a Qt top-level widget into a bar docked to one screen edge under X11. It marks the window
 * as a dock, sizes it along the edge, reserves that space with EWMH strut properties, and keeps it
 * on all desktops, above or below other windows. A file-wide list of bars lets side bars fit
 * between visible top and bottom bars, and each change to a horizontal bar lays the side bars out
 * again. Auto-hidden bars shrink to a thin strip, and a timer polls the pointer to reveal and hide
 * them. Dragging from registered handles moves the bar to the nearest allowed edge, and without an
 * X11 connection only the Qt geometry is set.
 */
#include "platform/x11/X11AppBar.h"

#include "platform/x11/X11Connection.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <vector>

namespace verbalux {

namespace {

// Qt's xcb window type for docks: Qt keeps writing this type itself whenever
// it re-creates the window or changes its flags.
constexpr int kQtDockWindowType = 0x4;
constexpr uint32_t kAllDesktops = 0xFFFFFFFF;

// Every bar of the program, so that side bars can make room for the bars at
// the top and bottom. GUI thread only.
std::vector<X11AppBar*>& Bars() {
    // Bars register in the constructor and unregister in the destructor, so the list holds only
    // live bars.
    static std::vector<X11AppBar*> bars;
    return bars;
}

// Sends an EWMH request to the root window with the substructure masks, which is how window
// managers receive requests about a client's state and desktop.
void SendClientMessage(xcb_connection_t* c, xcb_window_t win, xcb_atom_t type, uint32_t d0,
                       uint32_t d1, uint32_t d2 = 0) {
    xcb_client_message_event_t ev{};
    ev.response_type = XCB_CLIENT_MESSAGE;
    ev.format = 32;
    ev.window = win;
    ev.type = type;
    ev.data.data32[0] = d0;
    ev.data.data32[1] = d1;
    ev.data.data32[2] = d2;
    ev.data.data32[3] = 1; // from a normal application
    xcb_send_event(c, 0, x11::RootScreen(c)->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&ev));
}

} // namespace

// Cuts a strip of thickness size along one edge of area; QRect's right and bottom are inclusive,
// hence the +1. For area 0,0 1920x1080 and size 40, Bottom gives y = 1079 + 1 - 40 = 1040 with
// height 40.
QRect DockedRect(const QRect& area, AppBarEdge edge, int size) {
    switch (edge) {
    case AppBarEdge::Top:
        return QRect(area.left(), area.top(), area.width(), size);
    case AppBarEdge::Bottom:
        return QRect(area.left(), area.bottom() + 1 - size, area.width(), size);
    case AppBarEdge::Left:
        return QRect(area.left(), area.top(), size, area.height());
    case AppBarEdge::Right:
        return QRect(area.right() + 1 - size, area.top(), size, area.height());
    }
    return area;
}

// Slides the docked rect off screen so that only strip pixels stay visible at the edge. For Left
// with screen.left() 0 and a strip of 2, the right side lands at 1, so columns 0 and 1 show.
QRect AutoHiddenRect(const QRect& screen, const QRect& docked, AppBarEdge edge, int strip) {
    QRect rect = docked;
    switch (edge) {
    case AppBarEdge::Left:
        rect.moveRight(screen.left() + strip - 1);
        break;
    case AppBarEdge::Right:
        rect.moveLeft(screen.right() + 1 - strip);
        break;
    case AppBarEdge::Top:
        rect.moveBottom(screen.top() + strip - 1);
        break;
    case AppBarEdge::Bottom:
        rect.moveTop(screen.bottom() + 1 - strip);
        break;
    }
    return rect;
}

// Measures the point's distance to each edge, and the nearest edge whose flag is set wins. A tie
// keeps the earlier edge in Left, Top, Right, Bottom order, since only a strictly smaller distance
// replaces it. At (100, 500) on 1920x1080, Left (100) beats Top (500); with no allowed edge,
// current is kept.
AppBarEdge NearestAllowedEdge(const QRect& screen, const QPoint& point, uint8_t flags,
                              AppBarEdge current) {
    struct Candidate {
        AppBarEdge edge;
        uint8_t flag;
        int distance;
    };
    const Candidate candidates[] = {
        {AppBarEdge::Left, abf::AllowLeft, point.x() - screen.left()},
        {AppBarEdge::Top, abf::AllowTop, point.y() - screen.top()},
        {AppBarEdge::Right, abf::AllowRight, screen.right() - point.x()},
        {AppBarEdge::Bottom, abf::AllowBottom, screen.bottom() - point.y()},
    };
    const Candidate* best = nullptr;
    for (const Candidate& c : candidates)
        if ((flags & c.flag) && (!best || c.distance < best->distance))
            best = &c;
    return best ? best->edge : current;
}

// Fills the 12 _NET_WM_STRUT_PARTIAL values: left, right, top and bottom thickness, then the start
// and end of each edge's span. Thickness is measured from the root window's edge, so a bottom bar
// at y 1040 on a 1080-high root reserves 1080 - 1040 = 40. Negative values clamp to 0.
std::array<uint32_t, 12> StrutPartial(const QRect& rect, AppBarEdge edge, int rootWidth,
                                      int rootHeight) {
    auto thickness = [](int v) { return static_cast<uint32_t>(std::max(0, v)); };
    std::array<uint32_t, 12> s{};
    switch (edge) {
    case AppBarEdge::Left:
        s[0] = thickness(rect.right() + 1);
        s[4] = thickness(rect.top());
        s[5] = thickness(rect.bottom());
        break;
    case AppBarEdge::Right:
        s[1] = thickness(rootWidth - rect.left());
        s[6] = thickness(rect.top());
        s[7] = thickness(rect.bottom());
        break;
    case AppBarEdge::Top:
        s[2] = thickness(rect.bottom() + 1);
        s[8] = thickness(rect.left());
        s[9] = thickness(rect.right());
        break;
    case AppBarEdge::Bottom:
        s[3] = thickness(rootHeight - rect.top());
        s[10] = thickness(rect.left());
        s[11] = thickness(rect.right());
        break;
    }
    return s;
}

X11AppBar::X11AppBar(QWidget* window) : window_(window) {
    Bars().push_back(this);
    // The keyboard belongs to the word processor: a click on a bar never moves it.
    const Qt::WindowFlags wanted =
        window_->windowFlags() | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus;
    // setWindowFlags on a created window would recreate and hide it, so an existing window gets
    // the flags in place on both the widget and its QWindow.
    if (wanted != window_->windowFlags()) {
        if (window_->testAttribute(Qt::WA_WState_Created)) {
            window_->overrideWindowFlags(wanted);
            window_->windowHandle()->setFlags(wanted);
        } else {
            window_->setWindowFlags(wanted);
        }
    }
    // Without the focus Qt would show no hint on the bar.
    window_->setAttribute(Qt::WA_AlwaysShowToolTips);
    if (available()) {
        window_->setAttribute(Qt::WA_X11NetWmWindowTypeDock);
        // winId() makes the native window exist, so the xcb type property can be set on its
        // QWindow before the first show.
        window_->winId();
        if (QWindow* handle = window_->windowHandle())
            handle->setProperty("_q_xcb_wm_window_type", kQtDockWindowType);
    }
    // Whether the X window is mapped decides whether stacking and desktop changes go to the window
    // manager as messages or are written as properties.
    mapped_ = window_->isVisible();
    window_->installEventFilter(this);
    poll_.setInterval(kAutoHidePollMs);
    connect(&poll_, &QTimer::timeout, this, [this] { pollPointer(); });
}

X11AppBar::~X11AppBar() {
    auto& bars = Bars();
    // Unregisters this bar, so other bars' dockedRect no longer sees it.
    bars.erase(std::remove(bars.begin(), bars.end(), this), bars.end());
}

bool X11AppBar::available() {
    return x11::Connection() != nullptr;
}

// A maximum below the minimum is raised to it, and size is clamped into the range: (100, 50, 80)
// gives 100, 100, 100.
void X11AppBar::setVertDockSizes(int minimum, int size, int maximum) {
    vertMin_ = minimum;
    vertMax_ = std::max(minimum, maximum);
    vertSize_ = std::clamp(size, vertMin_, vertMax_);
}

void X11AppBar::setEdge(AppBarEdge edge) {
    edge_ = edge;
    reapply();
}

void X11AppBar::enableDragFrom(QWidget* handle) {
    // Null and repeated handles are ignored, so each handle gets the filter once.
    if (!handle || dragHandles_.contains(handle))
        return;
    dragHandles_.append(handle);
    handle->installEventFilter(this);
}

QRect X11AppBar::screenRect() const {
    // Falls back to the primary screen, and to an empty rect when there is no screen at all.
    const QScreen* screen =
        window_->screen() ? window_->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

QRect X11AppBar::dockedRect() const {
    QRect area = screenRect();
    if (!horizontal()) {
        // Side bars fit between the bars that reserve the top and bottom edges.
        for (const X11AppBar* other : Bars()) {
            if (other == this || !other->horizontal() || other->autoHide_ ||
                other->window_->isHidden() || other->screenRect() != screenRect())
                continue;
            const QRect r = other->dockedRect();
            if (other->edge_ == AppBarEdge::Top)
                area.setTop(std::max(area.top(), r.bottom() + 1));
            else
                area.setBottom(std::min(area.bottom(), r.top() - 1));
        }
    }
    return DockedRect(area, edge_, horizontal() ? horzSize_ : vertSize_);
}

void X11AppBar::reapply() {
    const QRect docked = dockedRect();
    // Every reapply starts an auto-hidden bar hidden again.
    revealed_ = false;
    // Without X11 nobody watches the pointer: an auto-hidden bar stays in place.
    if (autoHide_ && available())
        place(AutoHiddenRect(screenRect(), docked, edge_, kAutoHideStrip), false);
    else
        place(docked, !autoHide_);
    updatePolling();
    // A moved, resized or re-shown top or bottom bar changes the room left for the side bars.
    if (horizontal())
        layoutSideBars();
}

void X11AppBar::layoutSideBars() {
    // Side bars never call back into layoutSideBars, so one pass is enough.
    for (X11AppBar* other : Bars())
        if (other != this && !other->horizontal() && !other->window_->isHidden())
            other->reapply();
}

void X11AppBar::place(const QRect& rect, bool reserve) {
    // Qt geometry comes first, in logical coordinates, and the X properties and a direct configure
    // follow in native ones.
    window_->setGeometry(rect);
    if (available())
        applyX11(rect, reserve);
}

void X11AppBar::applyX11(const QRect& rect, bool reserve) {
    xcb_connection_t* c = x11::Connection();
    QWindow* handle = window_->windowHandle();
    if (!c || !handle)
        return;
    const auto win = static_cast<xcb_window_t>(handle->winId());

    const xcb_atom_t dock = x11::Atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, x11::Atom(c, "_NET_WM_WINDOW_TYPE"),
                        XCB_ATOM_ATOM, 32, 1, &dock);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, x11::Atom(c, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &kAllDesktops);

    // Struts and the X configure use the rect converted by x11::ToNative for the window's screen,
    // not the logical rect set on the widget.
    const QRect native = x11::ToNative(rect, window_->screen());
    const xcb_screen_t* root = x11::RootScreen(c);
    // All-zero struts clear any earlier reservation, for example when auto-hide is switched on.
    std::array<uint32_t, 12> strut{};
    if (reserve)
        strut = StrutPartial(native, edge_, root->width_in_pixels, root->height_in_pixels);
    // The older 4-value _NET_WM_STRUT takes the first four entries, the plain thicknesses, from
    // the same array.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, x11::Atom(c, "_NET_WM_STRUT"),
                        XCB_ATOM_CARDINAL, 32, 4, strut.data());
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, x11::Atom(c, "_NET_WM_STRUT_PARTIAL"),
                        XCB_ATOM_CARDINAL, 32, 12, strut.data());

    // Qt's record of the position can be stale after the window manager moved
    // the window, and then it drops a move it thinks is done: move it here too.
    const uint32_t geometry[4] = {
        static_cast<uint32_t>(native.x()), static_cast<uint32_t>(native.y()),
        static_cast<uint32_t>(native.width()), static_cast<uint32_t>(native.height())};
    xcb_configure_window(c, win,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_WIDTH |
                             XCB_CONFIG_WINDOW_HEIGHT,
                         geometry);
    // A mapped window's desktop has to be requested from the window manager; the property written
    // above covers the unmapped case.
    if (mapped_)
        SendClientMessage(c, win, x11::Atom(c, "_NET_WM_DESKTOP"), kAllDesktops, 1);
    applyStackingOrder();
    xcb_flush(c);
}

void X11AppBar::applyStackingOrder() {
    xcb_connection_t* c = x11::Connection();
    QWindow* handle = window_->windowHandle();
    if (!c || !handle)
        return;
    const auto win = static_cast<xcb_window_t>(handle->winId());
    const xcb_atom_t state = x11::Atom(c, "_NET_WM_STATE");
    const xcb_atom_t above = x11::Atom(c, "_NET_WM_STATE_ABOVE");
    const xcb_atom_t below = x11::Atom(c, "_NET_WM_STATE_BELOW");
    const xcb_atom_t wanted = alwaysOnTop_ ? above : below;
    const xcb_atom_t unwanted = alwaysOnTop_ ? below : above;
    if (mapped_) {
        // A mapped window's state belongs to the window manager: ask it.
        SendClientMessage(c, win, state, 0 /* remove */, unwanted);
        SendClientMessage(c, win, state, 1 /* add */, wanted);
        return;
    }
    // Before mapping, the window's own list is read by the window manager.
    // Qt merges its states into this list when it maps the window.
    std::vector<xcb_atom_t> atoms;
    // Reads up to 64 atoms of the current list and drops both above and below, so exactly one of
    // them, the wanted one, is written back.
    auto cookie = xcb_get_property(c, 0, win, state, XCB_ATOM_ATOM, 0, 64);
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr)) {
        const auto* values = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / int(sizeof(xcb_atom_t));
        if (reply->format == 32)
            for (int i = 0; i < count; ++i)
                if (values[i] != above && values[i] != below)
                    atoms.push_back(values[i]);
        // xcb replies are allocated with malloc and must be released with free.
        std::free(reply);
    }
    atoms.push_back(wanted);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, state, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(atoms.size()), atoms.data());
}

void X11AppBar::updatePolling() {
    // Polls only when auto-hide is on, X11 is present and the window is shown.
    const bool wanted = autoHide_ && available() && window_->isVisible();
    if (wanted && !poll_.isActive())
        poll_.start();
    else if (!wanted)
        poll_.stop();
}

void X11AppBar::pollPointer() {
    // The timer stops itself when auto-hide was turned off or the window was hidden since the last
    // tick.
    if (!autoHide_ || !window_->isVisible()) {
        poll_.stop();
        return;
    }
    const QPoint pointer = QCursor::pos();
    const QRect screen = screenRect();
    const QRect docked = dockedRect();
    if (!revealed_) {
        // Intersecting with the screen leaves only the visible part of the strip as the area that
        // reveals the bar.
        const QRect strip = AutoHiddenRect(screen, docked, edge_, kAutoHideStrip) & screen;
        if (strip.contains(pointer)) {
            revealed_ = true;
            outsideSince_.invalidate();
            // Revealed without reserving space, so the bar overlaps other windows instead of
            // pushing them aside.
            place(docked, false);
            window_->raise();
        }
        return;
    }
    // Stay while the pointer is on the bar, the user drags it or one of its
    // menus is open. The delay counts from the first look that finds the
    // pointer gone: a program busy elsewhere for a moment must not take the
    // bar away the instant it looks again.
    const QWidget* popup = QApplication::activePopupWidget();
    // A popup counts only when its parent lies inside this bar's window, such as a menu opened
    // from the bar.
    const bool menuOpen =
        popup && popup->parentWidget() && popup->parentWidget()->window() == window_;
    if (docked.contains(pointer) || dragging_ || menuOpen) {
        outsideSince_.invalidate();
    } else if (!outsideSince_.isValid()) {
        outsideSince_.start();
    } else if (outsideSince_.elapsed() >= kAutoHideDelayMs) {
        revealed_ = false;
        place(AutoHiddenRect(screen, docked, edge_, kAutoHideStrip), false);
    }
}

void X11AppBar::dragTo(const QPoint& global) {
    // The edge changes only when another allowed edge is nearer, and each change goes through
    // setEdge and a full reapply.
    const AppBarEdge target = NearestAllowedEdge(screenRect(), global, flags_, edge_);
    if (target != edge_)
        setEdge(target);
}

bool X11AppBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_) {
        switch (event->type()) {
        case QEvent::WinIdChange:
            // Qt made a new X window: it must be a dock again.
            if (QWindow* handle = window_->windowHandle())
                handle->setProperty("_q_xcb_wm_window_type", kQtDockWindowType);
            break;
        case QEvent::Show:
            // Sent before Qt maps the window: write the type, strut and stacking
            // state it is mapped with, then settle again once it is mapped.
            mapped_ = false;
            if (QWindow* handle = window_->windowHandle())
                handle->setProperty("_q_xcb_wm_window_type", kQtDockWindowType);
            reapply();
            // A zero timer runs after Qt has handled the Show and mapped the window; the
            // visibility check skips the call if the window was hidden again in between.
            QTimer::singleShot(0, this, [this] {
                if (!window_->isVisible())
                    return;
                mapped_ = true;
                reapply();
            });
            break;
        case QEvent::Hide:
            // dockedRect skips hidden bars, so laying out the side bars again lets them take back
            // the freed edge.
            mapped_ = false;
            revealed_ = false;
            dragging_ = false;
            updatePolling();
            if (horizontal())
                layoutSideBars();
            break;
        default:
            break;
        }
        // The window's own mouse events also drag the bar when it is a handle.
        if (!dragHandles_.contains(window_))
            return false;
    }
    // qobject_cast gives null for objects that are not widgets, which are never handles.
    if (!dragHandles_.contains(qobject_cast<QWidget*>(watched)))
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        // A left press starts a drag; the bar then jumps to the nearest allowed edge on each move
        // with the button held, and once more on release.
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            dragging_ = true;
        break;
    case QEvent::MouseMove:
        if (dragging_ && (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton))
            dragTo(QCursor::pos());
        break;
    case QEvent::MouseButtonRelease:
        if (dragging_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            dragging_ = false;
            dragTo(QCursor::pos());
        }
        break;
    default:
        break;
    }
    // Every path returns false, so the watched widgets still get all their events.
    return false;
}

} // namespace verbalux
