#pragma once
// Global keys on X11: passive key grabs on the root window, through a
// connection of their own so that the presses never pass through Qt's.

#include "platform/HotKeys.h"

#include <QObject>

#include <xcb/xcb.h>

#include <map>
#include <vector>

class QSocketNotifier;

namespace verbalux {

class X11HotKeys : public QObject, public HotKeys {
public:
    // Connects to the display that DISPLAY names; without one every grab is
    // Unavailable.
    X11HotKeys();
    ~X11HotKeys() override;

    GrabResult grab(int id, const QKeySequence& key) override;
    void releaseAll() override;
    void setOnPressed(std::function<void(int)> handler) override {
        onPressed_ = std::move(handler);
    }

    // The X11 key symbol of a Qt key (0 when there is none).
    static uint32_t KeySymOf(int qtKey);

private:
    struct Grab {
        int id;
        xcb_keycode_t code;
        uint16_t modifiers;
    };
    xcb_keycode_t keyCodeOf(uint32_t keysym) const;
    void ungrab(const Grab& g);
    void readEvents();

    xcb_connection_t* c_ = nullptr;
    xcb_window_t root_ = 0;
    QSocketNotifier* notifier_ = nullptr;
    uint16_t numLock_ = XCB_MOD_MASK_2;
    std::vector<Grab> grabs_;
    // The time of each key's last release: a press at the same time is the
    // keyboard's own repeat.
    std::map<xcb_keycode_t, xcb_timestamp_t> released_;
    std::function<void(int)> onPressed_;
};

} // namespace verbalux
