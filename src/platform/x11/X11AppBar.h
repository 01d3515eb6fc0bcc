#pragma once
// Desktop application bars on X11 (EWMH dock windows with a reserved strut).
// Without X11 the window is only placed along its edge.

#include "platform/AppBar.h"

#include <QRect>

#include <memory>

class QWidget;

namespace verbalux {

// The rectangle of a bar docked at `edge` of `screen`, `size` pixels thick.
QRect DockedRect(const QRect& screen, AppBarEdge edge, int size);

class X11AppBar : public AppBar {
public:
    explicit X11AppBar(QWidget* window);
    ~X11AppBar() override;

    void setAlwaysOnTop(bool on) override;
    bool alwaysOnTop() const override { return alwaysOnTop_; }
    void setAutoHide(bool on) override { autoHide_ = on; }
    bool autoHide() const override { return autoHide_; }
    void setSlideEffect(bool) override {}
    void setFlags(uint8_t flags) override { flags_ = flags; }
    uint8_t flags() const override { return flags_; }
    void setHorzDockSize(int pixels) override { horzSize_ = pixels; }
    void setVertDockSizes(int minimum, int size, int maximum) override;
    void setEdge(AppBarEdge edge) override;
    AppBarEdge edge() const override { return edge_; }
    void reapply() override;

    static bool available();

private:
    void applyX11(const QRect& rect, bool reserve);
    void sendState(bool above);
    QWidget* window_;
    AppBarEdge edge_ = AppBarEdge::Bottom;
    uint8_t flags_ = 0x0F;
    bool alwaysOnTop_ = false;
    bool autoHide_ = false;
    int horzSize_ = 80;
    int vertMin_ = 50;
    int vertSize_ = 292;
    int vertMax_ = 500;
};

} // namespace verbalux
