#pragma once
// The xcb connection of the running Qt program and small helpers shared by the
// X11 backends.

#include <QPoint>
#include <QRect>

#include <xcb/xcb.h>

class QScreen;

namespace verbalux::x11 {

// Null when the program does not run on an X11 display.
xcb_connection_t* Connection();
xcb_atom_t Atom(xcb_connection_t* c, const char* name);
xcb_screen_t* RootScreen(xcb_connection_t* c);

// Qt's logical coordinates to X11's device pixels on `screen` (a screen keeps
// its top-left corner, sizes scale by its device pixel ratio).
QRect ToNative(const QRect& rect, const QScreen* screen);
QPoint ToNative(const QPoint& point, const QScreen* screen);

} // namespace verbalux::x11
