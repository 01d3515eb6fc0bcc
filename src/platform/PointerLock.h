#pragma once
// Holds the mouse pointer on a screen rectangle.

#include <QRect>

namespace verbalux {

class PointerLock {
public:
    virtual ~PointerLock() = default;
    // Moves the pointer to the rectangle's top-left corner when it is outside,
    // then clips it to the rectangle. False when it could not.
    virtual bool confine(const QRect& screenRect) = 0;
    // Moves the pointer to the rectangle's centre.
    virtual bool centre(const QRect& screenRect) = 0;
    // Removes any clipping.
    virtual void release() = 0;
};

} // namespace verbalux
