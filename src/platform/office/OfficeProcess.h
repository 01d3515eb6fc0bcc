#pragma once
// A private office process: its own profile (seeded for a fast start and a
// visible caret in read-only documents), its own pipe, its own process group.
// A profile folder is held by one instance of the program at a time (a lock
// file); an office left behind by a crashed run is ended before a new start.

#include "platform/office/OfficeWordApplication.h"
#include "platform/office/Uno.h"

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

#include <string>

#include <mutex>

#include <sys/types.h>

namespace verbalux::office {

class OfficeProcess {
public:
    // Starts the office and connects to it; throws WordError.
    explicit OfficeProcess(const OfficeOptions& options);
    // Makes sure the office is gone.
    ~OfficeProcess();

    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    const Reference<css::uno::XComponentContext>& context() const { return context_; }
    const Reference<css::frame::XDesktop2>& desktop() const { return desktop_; }
    pid_t processGroup() const { return group_; }
    const QString& profileDir() const { return profileDir_; }

    // Asks the office to end and waits at most boundMs for it, then kills its
    // process group. The office is gone when this returns.
    void stop(int boundMs);
    // Whether the office's leader process has exited (not yet reaped).
    bool ended();
    // Kills the process group at once and reaps it.
    void kill();
    // Kills the process group and leaves the reaping to stop() or kill();
    // safe on any thread.
    void killGroup();
    // Whether the office did any work (used processor time, and is not
    // stopped) since the last time this was asked; for one thread at a time.
    bool working();
    // Each process of the office's group with its state, processor time
    // (ticks) and what it waits in, for the log when the office is given up.
    std::string describe();

    // Writes the profile's settings when they are missing (exposed for tests).
    static void seedProfile(const QString& profileDir);

private:
    void takeProfile(const QString& configured);
    void endStaleInstance();
    void spawn(const OfficeOptions& options);
    void connect(const OfficeOptions& options);
    bool waitForExit(int ms);
    void reap();

    QString profileDir_;
    QString profileUrl_;
    QString pidFile_;
    QString pipeName_;
    int lockFd_ = -1;
    // Written on the thread that owns this object, under groupMutex_; read
    // without it there, and under it elsewhere.
    pid_t group_ = 0;
    std::mutex groupMutex_;
    unsigned long long lastCpuTicks_ = 0;
    Reference<css::uno::XComponentContext> context_;
    Reference<css::frame::XDesktop2> desktop_;
};

} // namespace verbalux::office
