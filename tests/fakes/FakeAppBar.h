/*
 * Stands in for an application bar by keeping each setting in a public field that tests may set or
 * read directly. Getters return what the matching setter stored, and applied counts calls to
 * setEdge and reapply, so a test can tell how often the bar was placed.
 */
#pragma once
// Records an application bar's settings.

#include "platform/AppBar.h"

namespace verbalux::fakes {

class FakeAppBar : public AppBar {
public:
    bool onTop = false;
    bool hide = false;
    bool slide = true;
    // Starts with its low four bits set.
    uint8_t edgeFlags = 0x0F;
    int horzSize = 0;
    int vertMin = 0, vertSize = 0, vertMax = 0;
    AppBarEdge currentEdge = AppBarEdge::Top;
    int applied = 0;

    void setAlwaysOnTop(bool on) override { onTop = on; }
    bool alwaysOnTop() const override { return onTop; }
    void setAutoHide(bool on) override { hide = on; }
    bool autoHide() const override { return hide; }
    void setSlideEffect(bool on) override { slide = on; }
    void setFlags(uint8_t f) override { edgeFlags = f; }
    uint8_t flags() const override { return edgeFlags; }
    void setHorzDockSize(int p) override { horzSize = p; }
    void setVertDockSizes(int mn, int s, int mx) override {
        vertMin = mn;
        vertSize = s;
        vertMax = mx;
    }
    void setEdge(AppBarEdge e) override {
        currentEdge = e;
        ++applied;
    }
    AppBarEdge edge() const override { return currentEdge; }
    void reapply() override { ++applied; }
};

} // namespace verbalux::fakes
