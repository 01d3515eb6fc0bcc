#pragma once
// A desktop application bar: a window docked along a screen edge that reserves
// its strip of the screen, or hides against the edge until the pointer
// reaches it.

#include <cstdint>

class QWidget;

namespace verbalux {

enum class AppBarEdge { Left, Top, Right, Bottom };

namespace abf {
inline constexpr uint8_t AllowLeft = 0x01;
inline constexpr uint8_t AllowTop = 0x02;
inline constexpr uint8_t AllowRight = 0x04;
inline constexpr uint8_t AllowBottom = 0x08;
} // namespace abf

class AppBar {
public:
    virtual ~AppBar() = default;
    virtual void setAlwaysOnTop(bool on) = 0;
    virtual bool alwaysOnTop() const = 0;
    virtual void setAutoHide(bool on) = 0;
    virtual bool autoHide() const = 0;
    virtual void setSlideEffect(bool on) = 0;
    // abf bits: the edges the user may drag the bar to.
    virtual void setFlags(uint8_t flags) = 0;
    virtual uint8_t flags() const = 0;
    // Height of a bar docked at the top or bottom edge.
    virtual void setHorzDockSize(int pixels) = 0;
    // Width of a bar docked at a side edge, within its limits.
    virtual void setVertDockSizes(int minimum, int size, int maximum) = 0;
    // Docks the window at the edge and reserves (or auto-hides against) it.
    virtual void setEdge(AppBarEdge edge) = 0;
    virtual AppBarEdge edge() const = 0;
    // Applies the current settings again at the current edge.
    virtual void reapply() = 0;
    // Lets the user move the bar to another allowed edge by dragging `handle`
    // (a widget inside the bar) with the left button. Bars that cannot move
    // ignore it.
    virtual void enableDragFrom(QWidget* handle) {}
};

} // namespace verbalux
