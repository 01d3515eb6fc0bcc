// Termination signals reach the GUI thread as a request to end; the process
// lives on to answer it, and the next signal of the kind takes its default
// action (an answer that hangs can still be ended).

#include "platform/qt/QuitSignals.h"

#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <thread>
#include <unistd.h>

using namespace verbalux;

namespace {

void (*Disposition(int signo))(int) {
    struct sigaction current = {};
    sigaction(signo, nullptr, &current);
    return current.sa_handler;
}

} // namespace

TEST(QuitSignals, EachSignalReachesTheGuiThreadOnce) {
    for (int signo : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signo));
        std::vector<int> received;
        QThread* where = nullptr;
        {
            QuitSignals watch([&](int s) {
                received.push_back(s);
                where = QThread::currentThread();
            });
            ASSERT_TRUE(watch.installed());
            // Sent to the process from another thread, as kill does.
            std::thread([signo] { ::kill(::getpid(), signo); }).join();
            ASSERT_TRUE(QTest::qWaitFor([&] { return !received.empty(); }, 5000));
            QTest::qWait(50);
            EXPECT_EQ(received, std::vector<int>{signo});
            EXPECT_EQ(where, QThread::currentThread());
            // The next one ends the process.
            EXPECT_EQ(Disposition(signo), SIG_DFL);
        }
        EXPECT_EQ(Disposition(signo), SIG_DFL);
    }
}
