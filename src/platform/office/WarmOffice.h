#pragma once
// An office started ahead of the first link and kept from one link to the
// next: a link that ends hands its office back with its document closed, and
// the next link takes it instead of starting one. The office it holds ends
// with it.

#include "platform/office/OfficeWordApplication.h"

#include <memory>
#include <mutex>
#include <thread>

namespace verbalux {

namespace office {
class OfficeProcess;
}

class WarmOffice {
public:
    explicit WarmOffice(const OfficeOptions& options);
    // Ends the office held (or being started), bounded.
    ~WarmOffice();

    WarmOffice(const WarmOffice&) = delete;
    WarmOffice& operator=(const WarmOffice&) = delete;

    // Starts an office on a thread of its own, unless one is held, starting
    // or out on a link; returns at once.
    void start();
    // Returns once a start under way has ended, well or not.
    void waitUntilReady() { join(); }
    // The office held, once it has started and if it still answers; null
    // when there is none (the caller starts one). Waits for a start under way.
    std::unique_ptr<office::OfficeProcess> take();
    // An office whose link has ended, its document closed, for the next link.
    void give(std::unique_ptr<office::OfficeProcess> process);

    const OfficeOptions& options() const { return options_; }

private:
    void join();

    OfficeOptions options_;
    std::mutex mutex_;
    std::thread starter_;
    std::unique_ptr<office::OfficeProcess> held_;
    // A link has taken the office (or started its own) and not given it back.
    bool out_ = false;
};

} // namespace verbalux
