/*
 * Finds the xcb connection Qt itself uses, interns atoms once per connection, and turns Qt's
 * logical coordinates into device pixels. The other helpers take the connection as given, so
 * callers check Connection() for null first.
 */
#include "platform/x11/X11Connection.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>

namespace verbalux::x11 {

xcb_connection_t* Connection() {
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return nullptr;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* c, const char* name) {
    // Atoms live as long as the display connection; the GUI thread asks often.
    static xcb_connection_t* cachedFor = nullptr;
    // The transparent comparator lets find() take a string_view without building a std::string for
    // each lookup.
    static std::map<std::string, xcb_atom_t, std::less<>> cache;
    // A different connection drops every atom cached for the previous one.
    if (cachedFor != c) {
        cache.clear();
        cachedFor = c;
    }
    if (auto it = cache.find(std::string_view(name)); it != cache.end())
        return it->second;
    auto cookie = xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    // A failed request returns XCB_ATOM_NONE without caching it, so a later call asks the server
    // again.
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    cache.emplace(name, atom);
    return atom;
}

xcb_screen_t* RootScreen(xcb_connection_t* c) {
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data;
}

// Example: on a screen at (1920, 0) with ratio 2, the point (2020, 50) has offset (100, 50),
// doubled to (2120, 100). A null screen counts as ratio 1 and leaves the point unchanged.
QPoint ToNative(const QPoint& point, const QScreen* screen) {
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (ratio == 1.0)
        return point;
    const QPoint origin = screen->geometry().topLeft();
    const QPoint offset = point - origin;
    return origin + QPoint(static_cast<int>(std::lround(offset.x() * ratio)),
                           static_cast<int>(std::lround(offset.y() * ratio)));
}

QRect ToNative(const QRect& rect, const QScreen* screen) {
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    if (ratio == 1.0)
        return rect;
    return QRect(ToNative(rect.topLeft(), screen),
                 QSize(static_cast<int>(std::lround(rect.width() * ratio)),
                       static_cast<int>(std::lround(rect.height() * ratio))));
}

} // namespace verbalux::x11
