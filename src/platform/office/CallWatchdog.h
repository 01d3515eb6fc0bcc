#pragma once
// A bound on the calls the GUI thread makes into the office. Every call into
// the office is synchronous; an office that stopped answering (stopped, stuck
// behind a modal dialog of its own, a save that never ends) would hold the
// GUI thread for ever. The watchdog's own thread watches the call that is
// running: when it has lasted `quiet` and the office showed no sign of work
// during the last second of it, or when it has lasted `busy` whatever the
// office does, the watchdog gives up on the office (onHang, on the watchdog's
// thread), which ends the office and with it the call.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

namespace verbalux::office {

class CallWatchdog {
public:
    using Clock = std::chrono::steady_clock;
    using Ms = std::chrono::milliseconds;

    struct Bound {
        Ms quiet;
        Ms busy;
    };

    // `working` answers whether the office did any work since it was last
    // asked (never called on the GUI thread); `onHang` gives up on the office.
    CallWatchdog(std::function<bool()> working, std::function<void()> onHang);
    ~CallWatchdog();

    CallWatchdog(const CallWatchdog&) = delete;
    CallWatchdog& operator=(const CallWatchdog&) = delete;

    // A call under the bound while it lives; a call inside another one is
    // part of it.
    class [[nodiscard]] Call {
    public:
        Call(CallWatchdog* watchdog, Bound bound);
        ~Call();
        Call(Call&& other) noexcept;
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;
        Call& operator=(Call&&) = delete;

    private:
        CallWatchdog* watchdog_;
    };
    Call watch(Bound bound) { return Call(this, bound); }

    // The running call is not timed while one lives (the program's own event
    // handlers run inside some calls); it is timed afresh afterwards.
    class [[nodiscard]] Pause {
    public:
        explicit Pause(CallWatchdog* watchdog);
        ~Pause();
        Pause(const Pause&) = delete;
        Pause& operator=(const Pause&) = delete;

    private:
        CallWatchdog* watchdog_;
        int depth_ = 0;
        Bound bound_{};
    };

    // True once the watchdog gave up on the office.
    bool fired() const;

private:
    void enter(Bound bound);
    void leave();
    void run();
    // Waits until `until` or until the watched call changed; true if it changed.
    bool waitChanged(std::unique_lock<std::mutex>& lock, uint64_t call, Clock::time_point until);

    std::function<bool()> working_;
    std::function<void()> onHang_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int depth_ = 0;
    uint64_t call_ = 0; // counts the outermost calls
    Clock::time_point started_;
    Bound bound_{};
    bool fired_ = false;
    bool stopping_ = false;
    bool idle_ = false; // the thread waits for a call, with no deadline

    std::thread thread_;
};

} // namespace verbalux::office
