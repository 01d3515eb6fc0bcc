/*
 * Keeps the version, address and delay it is given for tests to read; delay stays -1 until a check
 * is started.
 */
#pragma once

#include "platform/Updater.h"

namespace verbalux::fakes {

class FakeUpdater : public Updater {
public:
    QString version;
    QString address;
    int delay = -1;
    void configure(const QString& v, const QString& a) override {
        version = v;
        address = a;
    }
    void startAutomaticCheck(int ms) override { delay = ms; }
};

} // namespace verbalux::fakes
