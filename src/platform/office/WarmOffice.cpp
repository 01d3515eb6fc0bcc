#include "platform/office/WarmOffice.h"

#include "platform/office/OfficeProcess.h"
#include "platform/office/OfficeWatch.h"

#include <QObject>

#include <cstdio>
#include <exception>

namespace verbalux {

using namespace office;

namespace {

// How long the quit of the office held may take before it is killed.
constexpr int kQuitBoundMs = 3000;

// Whether an office held between links still answers: a call bounded as
// every call is, by a watch of its own (a link's watch would tell the link
// the office ended).
bool answers(OfficeProcess& process) {
    QObject context;
    auto gate = std::make_shared<EventGate>(&context, [](OfficeEvent) {});
    bool ok = false;
    {
        OfficeWatch watch(process, gate, &context);
        try {
            const auto call = watch.require({CallWatchdog::Ms(2000), CallWatchdog::Ms(20000)});
            guarded("probe", [&] { process.desktop()->getCurrentFrame(); });
            ok = !gate->ended;
        } catch (const WordError&) {
        }
    }
    gate->close();
    return ok;
}

} // namespace

WarmOffice::WarmOffice(const OfficeOptions& options) : options_(options) {
    options_.warm.reset();
}

WarmOffice::~WarmOffice() {
    join();
    if (held_)
        held_->stop(kQuitBoundMs);
}

void WarmOffice::join() {
    if (starter_.joinable())
        starter_.join();
}

void WarmOffice::start() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (held_ || out_ || starter_.joinable())
            return;
    }
    starter_ = std::thread([this] {
        try {
            auto process = std::make_unique<OfficeProcess>(options_);
            std::lock_guard<std::mutex> lock(mutex_);
            held_ = std::move(process);
        } catch (const std::exception& e) {
            // The link starts one itself and reports what goes wrong then.
            std::fprintf(stderr, "verbalux: the office was not started ahead: %s\n", e.what());
        } catch (...) {
            std::fprintf(stderr, "verbalux: the office was not started ahead\n");
        }
    });
}

std::unique_ptr<OfficeProcess> WarmOffice::take() {
    join();
    std::unique_ptr<OfficeProcess> process;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        process = std::move(held_);
        out_ = true;
    }
    if (process && (!process->processGroup() || process->ended() || !answers(*process))) {
        std::fprintf(stderr, "verbalux: the office kept ready has ended; starting another\n");
        process->kill();
        process.reset();
    }
    return process;
}

void WarmOffice::give(std::unique_ptr<OfficeProcess> process) {
    join();
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = std::move(process);
    out_ = false;
}

} // namespace verbalux
