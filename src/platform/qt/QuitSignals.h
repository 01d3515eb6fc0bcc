#pragma once
// SIGTERM, SIGINT and SIGHUP as a request to end, answered on the GUI thread:
// the handler only writes the signal's number to a socket pair, and a socket
// notifier on this thread reads it and runs the callback. A second signal of
// the same kind while the first is being answered ends the process at once.

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

namespace verbalux {

class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Installs the handlers; `onSignal` runs on this thread, once per signal.
    // Only one instance may exist at a time.
    explicit QuitSignals(std::function<void(int)> onSignal, QObject* parent = nullptr);
    // Gives the signals back their default action.
    ~QuitSignals() override;

    // False when the socket pair or a handler could not be set up (the
    // signals then keep their default action).
    bool installed() const { return installed_; }

private:
    void readSignals();

    std::function<void(int)> onSignal_;
    int fds_[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> notifier_;
    bool installed_ = false;
};

} // namespace verbalux
