#include "platform/qt/QuitSignals.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace verbalux {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The write end of the pair, for the handler.
volatile sig_atomic_t gWriteFd = -1;

void OnSignal(int signo) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signo);
    // Non-blocking: with the pair full, a request to end is already waiting.
    [[maybe_unused]] const ssize_t n = ::write(gWriteFd, &byte, 1);
    errno = savedErrno;
}

void RestoreDefaults() {
    for (int s : kSignals)
        ::signal(s, SIG_DFL);
}

} // namespace

QuitSignals::QuitSignals(std::function<void(int)> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, fds_) != 0) {
        fds_[0] = fds_[1] = -1;
        return;
    }
    gWriteFd = fds_[1];
    notifier_ = std::make_unique<QSocketNotifier>(fds_[0], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, [this] { readSignals(); });

    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND: the next signal of the kind takes its default action, so an
    // end that hangs can still be forced.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    installed_ = true;
    for (int s : kSignals)
        installed_ = ::sigaction(s, &action, nullptr) == 0 && installed_;
    if (!installed_)
        RestoreDefaults();
}

QuitSignals::~QuitSignals() {
    if (installed_)
        RestoreDefaults();
    notifier_.reset();
    gWriteFd = -1;
    for (int fd : fds_)
        if (fd >= 0)
            ::close(fd);
}

void QuitSignals::readSignals() {
    unsigned char bytes[16];
    for (;;) {
        const ssize_t n = ::read(fds_[0], bytes, sizeof bytes);
        if (n <= 0)
            return;
        for (ssize_t i = 0; i < n; ++i)
            if (onSignal_)
                onSignal_(bytes[i]);
    }
}

} // namespace verbalux
