/*
 * Runs a background thread that times the outermost office call made inside Call guards, and calls
 * onHang when the call runs too long. All state is shared under mutex_. depth_ counts nested
 * calls, call_ numbers each outermost call so the thread can tell a new call from the one it was
 * timing, and started_ and bound_ describe the current call. changed_ wakes the thread. thread_ is
 * declared last, so it starts only after every other member is initialised. Pause sets depth_ to
 * zero and restores it afterwards, which starts the timing afresh.
 */
#include "platform/office/CallWatchdog.h"

#include <algorithm>

namespace verbalux::office {

CallWatchdog::CallWatchdog(std::function<bool()> working, std::function<void()> onHang)
    : working_(std::move(working)), onHang_(std::move(onHang)), thread_([this] { run(); }) {}

CallWatchdog::~CallWatchdog() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the lock so that the waits' predicate cannot miss it.
        stopping_ = true;
    }
    changed_.notify_all();
    // run uses the members, so the thread is joined before they are destroyed.
    thread_.join();
}

CallWatchdog::Call::Call(CallWatchdog* watchdog, Bound bound) : watchdog_(watchdog) {
    if (watchdog_)
        watchdog_->enter(bound);
}

CallWatchdog::Call::~Call() {
    if (watchdog_)
        watchdog_->leave();
}

CallWatchdog::Call::Call(Call&& other) noexcept : watchdog_(other.watchdog_) {
    // The moved-from guard is emptied so that only one destructor calls leave.
    other.watchdog_ = nullptr;
}

CallWatchdog::Pause::Pause(CallWatchdog* watchdog) : watchdog_(watchdog) {
    if (!watchdog_)
        return;
    std::lock_guard<std::mutex> lock(watchdog_->mutex_);
    depth_ = watchdog_->depth_;
    bound_ = watchdog_->bound_;
    // With depth_ at 0, the thread's waits return and its loop goes idle.
    watchdog_->depth_ = 0;
}

CallWatchdog::Pause::~Pause() {
    if (!watchdog_)
        return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(watchdog_->mutex_);
        watchdog_->depth_ = depth_;
        // A restored call counts as a new outermost call with a fresh start, so paused time is not
        // charged. bound_ is restored because a call entered during the pause may have replaced
        // it.
        if (depth_ > 0) {
            ++watchdog_->call_;
            watchdog_->started_ = Clock::now();
            watchdog_->bound_ = bound_;
            wake = watchdog_->idle_;
        }
    }
    if (wake)
        watchdog_->changed_.notify_all();
}

bool CallWatchdog::fired() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return fired_;
}

void CallWatchdog::enter(Bound bound) {
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // A nested call only raises depth_; the outer call's start and bound stay.
        if (depth_++ > 0)
            return;
        ++call_;
        started_ = Clock::now();
        bound_ = bound;
        wake = idle_;
    }
    // Otherwise the watchdog's thread waits for an earlier call's deadline,
    // which comes before this one's, and finds this call when it wakes: no
    // thread switch for every call.
    if (wake)
        changed_.notify_all();
}

void CallWatchdog::leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    // No notify: the waiting thread sees depth_ at 0 at its next deadline.
    --depth_;
}

bool CallWatchdog::waitChanged(std::unique_lock<std::mutex>& lock, uint64_t call,
                               Clock::time_point until) {
    // wait_until re-checks the predicate, so the result is false only when the deadline passed
    // with the same call still running.
    return changed_.wait_until(lock, until,
                               [&] { return stopping_ || call_ != call || depth_ == 0; });
}

void CallWatchdog::run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
        // Once fired, the thread stays idle until stopping and watches no further call.
        if (depth_ == 0 || fired_) {
            idle_ = true;
            changed_.wait(lock);
            idle_ = false;
            continue;
        }
        const uint64_t call = call_;
        const Clock::time_point start = started_;
        const Bound bound = bound_;
        // The office is looked at over the last stretch before the quiet
        // bound, then at every stretch until the busy bound.
        const Ms stretch = std::min(Ms(1000), bound.quiet / 2);
        if (waitChanged(lock, call, start + bound.quiet - stretch))
            continue;
        lock.unlock();
        // The answer is dropped; asking only clears the "since last asked" state, so the next
        // answer covers exactly the last stretch.
        working_(); // from here on
        lock.lock();
        if (waitChanged(lock, call, start + bound.quiet))
            continue;
        for (;;) {
            lock.unlock();
            // working_ and onHang_ run with the lock released, so the GUI thread's enter and leave
            // never wait on them.
            const bool working = working_();
            lock.lock();
            if (stopping_ || call_ != call || depth_ == 0)
                break;
            if (!working || Clock::now() >= start + bound.busy) {
                fired_ = true;
                lock.unlock();
                onHang_();
                lock.lock();
                break;
            }
            // Each further check comes one stretch later, but never after the busy deadline.
            if (waitChanged(lock, call, std::min(Clock::now() + stretch, start + bound.busy)))
                break;
        }
    }
}

} // namespace verbalux::office
