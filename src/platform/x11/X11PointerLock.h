#pragma once
// Holds the pointer on a screen rectangle with an X11 pointer grab confined to
// a fence window over the rectangle. The fence is an input-only window at the
// bottom of the stack, so the windows above it keep receiving the pointer.

#include "platform/PointerLock.h"

#include <cstdint>

namespace verbalux {

class X11PointerLock : public PointerLock {
public:
    X11PointerLock() = default;
    // Releases the pointer.
    ~X11PointerLock() override;
    X11PointerLock(const X11PointerLock&) = delete;
    X11PointerLock& operator=(const X11PointerLock&) = delete;

    // False without X11, for an empty rectangle, or when another program holds
    // the pointer.
    bool confine(const QRect& screenRect) override;
    // Moves the pointer to (left + width / 2, top + height / 2).
    bool centre(const QRect& screenRect) override;
    // Ends this program's confinement (another program's grab is beyond reach).
    void release() override;

    bool confined() const { return grabbed_; }

private:
    uint32_t fence_ = 0;
    bool grabbed_ = false;
};

} // namespace verbalux
