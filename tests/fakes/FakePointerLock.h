/*
 * Records each confine, centre and release call as text without moving any pointer, and reports
 * success for every confine and centre.
 */
#pragma once

#include "platform/PointerLock.h"

#include <QStringList>

namespace verbalux::fakes {

class FakePointerLock : public PointerLock {
public:
    QStringList calls;
    bool confine(const QRect& r) override {
        calls << QStringLiteral("confine %1,%2 %3x%4")
                     .arg(r.x())
                     .arg(r.y())
                     .arg(r.width())
                     .arg(r.height());
        return true;
    }
    bool centre(const QRect& r) override {
        // Integer halving finds the centre, so a rectangle at x 0 that is 101 wide gives 50.
        calls << QStringLiteral("centre %1,%2")
                     .arg(r.x() + r.width() / 2)
                     .arg(r.y() + r.height() / 2);
        return true;
    }
    void release() override { calls << QStringLiteral("release"); }
};

} // namespace verbalux::fakes
