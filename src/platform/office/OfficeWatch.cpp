#include "platform/office/OfficeWatch.h"

#include <cstdio>

#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace verbalux::office {

OfficeWatch::OfficeWatch(OfficeProcess& process, std::shared_ptr<EventGate> gate, QObject* context)
    : process_(process), gate_(std::move(gate)) {
    OfficeProcess* office = &process_;
    // Killing the office makes the bridge fail the blocked call
    // (DisposedException) and every later one.
    const auto giveUp = [office, gate = gate_] {
        std::fprintf(stderr, "verbalux: the office stopped answering and is ended (%s)\n",
                     office->describe().c_str());
        gate->ended = true;
        office->killGroup();
        gate->post(OfficeEvent::Ended);
    };
    watchdog_ = std::make_unique<CallWatchdog>([office] { return office->working(); }, giveUp);
    exitFd_ = static_cast<int>(::syscall(SYS_pidfd_open, process_.processGroup(), 0));
    if (exitFd_ < 0)
        return; // an older kernel: the end is found by the next call
    exitNotifier_ = std::make_unique<QSocketNotifier>(exitFd_, QSocketNotifier::Read);
    QObject::connect(exitNotifier_.get(), &QSocketNotifier::activated, context,
                     [this] { ended(); });
}

OfficeWatch::~OfficeWatch() {
    stopWatchingExit();
}

CallWatchdog::Call OfficeWatch::require(CallWatchdog::Bound bound) {
    const pid_t group = process_.processGroup();
    if (gate_->ended || !group)
        throw WordEnded("the word processor has ended");
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(group), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == group) {
        ended();
        throw WordEnded("the word processor has ended");
    }
    return watchdog_->watch(bound);
}

void OfficeWatch::stopWatchingExit() {
    exitNotifier_.reset();
    if (exitFd_ >= 0)
        ::close(exitFd_);
    exitFd_ = -1;
}

void OfficeWatch::ended() {
    if (exitNotifier_)
        exitNotifier_->setEnabled(false);
    gate_->ended = true;
    gate_->post(OfficeEvent::Ended);
}

} // namespace verbalux::office
