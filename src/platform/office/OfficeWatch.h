#pragma once
// Watches the office process of one link: every call into it is bounded (a
// CallWatchdog that gives up on an office that stopped answering, killing
// it), and its end is told once (OfficeEvent::Ended, after the running
// handler) as soon as the process exits.

#include "platform/office/CallWatchdog.h"
#include "platform/office/OfficeListeners.h"
#include "platform/office/OfficeProcess.h"

#include <QObject>
#include <QSocketNotifier>

#include <memory>

namespace verbalux::office {

class OfficeWatch {
public:
    // `context` lives on the GUI thread and outlives the watch.
    OfficeWatch(OfficeProcess& process, std::shared_ptr<EventGate> gate, QObject* context);
    ~OfficeWatch();

    OfficeWatch(const OfficeWatch&) = delete;
    OfficeWatch& operator=(const OfficeWatch&) = delete;

    // The office is there (else WordEnded); the call that follows is
    // bounded while the result lives.
    [[nodiscard]] CallWatchdog::Call require(CallWatchdog::Bound bound);
    CallWatchdog& watchdog() { return *watchdog_; }
    // The office's exit is no longer watched (it is being ended).
    void stopWatchingExit();

private:
    // The office ended by itself: told once, after the running handler.
    void ended();

    OfficeProcess& process_;
    std::shared_ptr<EventGate> gate_;
    std::unique_ptr<CallWatchdog> watchdog_;
    int exitFd_ = -1;
    std::unique_ptr<QSocketNotifier> exitNotifier_;
};

} // namespace verbalux::office
