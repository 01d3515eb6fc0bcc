#pragma once
// Looks for a newer version of the program. It never downloads or runs code:
// an accepted update opens the download address for the user.

#include <QString>

#include <functional>

namespace verbalux {

class Updater {
public:
    virtual ~Updater() = default;
    // Version of the running program (compared numerically) and the address of
    // the update information file; an empty address means no check.
    virtual void configure(const QString& version, const QString& infoAddress) = 0;
    // Checks once, `delayMs` after the call.
    virtual void startAutomaticCheck(int delayMs) = 0;

    std::function<void()> onBeginUpgrade;
    std::function<void()> onLaterUpgrade;
    std::function<void()> onAborted;
};

} // namespace verbalux
