#pragma once
// Desktop application bars on X11: EWMH dock windows that reserve their strip
// of the screen (_NET_WM_STRUT/_NET_WM_STRUT_PARTIAL) or, auto-hidden, leave a
// thin strip on screen and slide in when the pointer reaches it. Without X11
// (e.g. a pure Wayland session) the window is only placed along its edge.
//
// The bars of one program lay themselves out: bars at the top or bottom edge
// span the whole width, bars at the left or right edge fit between them.

#include "platform/AppBar.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QTimer>

#include <array>
#include <cstdint>

class QWidget;

namespace verbalux {

// Pixels of an auto-hidden bar left on screen.
inline constexpr int kAutoHideStrip = 2;
// Pointer polling of an auto-hidden bar, and how long it stays in after the
// pointer has left it.
inline constexpr int kAutoHidePollMs = 100;
inline constexpr int kAutoHideDelayMs = 500;

// The rectangle of a bar docked at `edge` of `area`, `size` pixels thick.
QRect DockedRect(const QRect& area, AppBarEdge edge, int size);
// `docked` pushed off the screen past `edge` so that only `strip` pixels of it
// stay inside `screen`.
QRect AutoHiddenRect(const QRect& screen, const QRect& docked, AppBarEdge edge, int strip);
// The allowed edge (abf bits) nearest to `point`; for top/bottom or left/right
// alone that is the screen half the point lies in. `current` when none is allowed.
AppBarEdge NearestAllowedEdge(const QRect& screen, const QPoint& point, uint8_t flags,
                              AppBarEdge current);
// _NET_WM_STRUT_PARTIAL for a bar occupying `rect` at `edge` of a root window
// `rootWidth` × `rootHeight` (all in device pixels): left, right, top, bottom,
// then the start and end of each of those strips. The first four values are
// _NET_WM_STRUT.
std::array<uint32_t, 12> StrutPartial(const QRect& rect, AppBarEdge edge, int rootWidth,
                                      int rootHeight);

class X11AppBar : public QObject, public AppBar {
public:
    // Makes `window` (a top-level widget that is not shown yet) a bar: a dock
    // window without frame that never takes the keyboard focus.
    explicit X11AppBar(QWidget* window);
    ~X11AppBar() override;

    void setAlwaysOnTop(bool on) override { alwaysOnTop_ = on; }
    bool alwaysOnTop() const override { return alwaysOnTop_; }
    void setAutoHide(bool on) override { autoHide_ = on; }
    bool autoHide() const override { return autoHide_; }
    // The bar always jumps into place.
    void setSlideEffect(bool) override {}
    void setFlags(uint8_t flags) override { flags_ = flags; }
    uint8_t flags() const override { return flags_; }
    void setHorzDockSize(int pixels) override { horzSize_ = pixels; }
    void setVertDockSizes(int minimum, int size, int maximum) override;
    void setEdge(AppBarEdge edge) override;
    AppBarEdge edge() const override { return edge_; }
    void reapply() override;
    void enableDragFrom(QWidget* handle) override;

    // The rectangle of the bar when it is docked (or slid in) at its edge.
    QRect dockedRect() const;
    // An auto-hidden bar that the pointer has brought on screen.
    bool revealed() const { return revealed_; }

    // True when the program runs on an X11 display.
    static bool available();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool horizontal() const { return edge_ == AppBarEdge::Top || edge_ == AppBarEdge::Bottom; }
    QRect screenRect() const;
    void place(const QRect& rect, bool reserve);
    void applyX11(const QRect& rect, bool reserve);
    void applyStackingOrder();
    void raise();
    void pollPointer();
    void updatePolling();
    void dragTo(const QPoint& global);
    void layoutSideBars();

    QWidget* window_;
    AppBarEdge edge_ = AppBarEdge::Bottom;
    uint8_t flags_ = abf::AllowLeft | abf::AllowTop | abf::AllowRight | abf::AllowBottom;
    bool alwaysOnTop_ = false;
    bool autoHide_ = false;
    int horzSize_ = 80;
    int vertMin_ = 50;
    int vertSize_ = 292;
    int vertMax_ = 500;

    // The X window is mapped: state changes go to the window manager as
    // client messages instead of properties.
    bool mapped_ = false;
    bool revealed_ = false;
    QTimer poll_;
    QElapsedTimer outsideSince_; // invalid while the pointer is on the bar
    QList<QPointer<QWidget>> dragHandles_;
    bool dragging_ = false;
};

} // namespace verbalux
