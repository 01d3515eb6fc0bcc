// A sync file and its side file rewritten while the writer is killed at
// random moments, or while the disk is full: each time the pair on disk reads
// as the old state or the new one, never half of one, and nothing a step had
// completed is lost.

#include "SyncStates.h"
#include "support/TmpfsMount.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <random>
#include <thread>

#include <signal.h>

using namespace verbalux;
using namespace verbalux::killtest;
using namespace verbalux::testsupport;

namespace {

QString Describe(const QString& syncPath) {
    const SyncFileRead read = ReadSyncFile(syncPath);
    QString text = QStringLiteral("rows:");
    for (const SyncRecord& r : read.records)
        text += QStringLiteral(" %1").arg(r.position);
    text += QStringLiteral("; checks:");
    for (const CheckedRecord& c : ReadRowChecks(syncPath))
        text += QStringLiteral(" %1=%2").arg(c.record.position).arg(int(c.check));
    return text;
}

} // namespace

// The probe is killed at random moments over many rounds (SIGKILL and
// SIGTERM); each round it starts again from what it left.
TEST(KilledMidWrite, TheSyncFileAndItsSideFileAreAlwaysOneWholeState) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seduta.saw"));
    const unsigned seed = std::random_device{}();
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayUs(0, 60000);
    QElapsedTimer clock;
    clock.start();
    int rounds = 0, steps = 0, midStep = 0;
    while (rounds < 400 && clock.elapsed() < 25000) {
        ++rounds;
        QProcess probe;
        probe.start(QStringLiteral(SYNC_WRITE_PROBE), {path});
        ASSERT_TRUE(probe.waitForStarted(10000));
        QByteArray said;
        while (!said.contains('\n') && probe.waitForReadyRead(10000))
            said += probe.readAllStandardOutput();
        ASSERT_TRUE(said.startsWith("ready "))
            << said.constData() << probe.readAllStandardError().constData();
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(random)));
        ::kill(pid_t(probe.processId()), rounds % 4 == 0 ? SIGTERM : SIGKILL);
        ASSERT_TRUE(probe.waitForFinished(10000));
        said += probe.readAllStandardOutput();

        // The last state a step completed, and what the files hold.
        const QList<QByteArray> lines = said.trimmed().split('\n');
        const int completed = lines.last().split(' ').value(1).toInt();
        steps += int(lines.size()) - 1;
        const std::optional<int> onDisk = StateOnDisk(path);
        ASSERT_TRUE(onDisk.has_value())
            << "round " << rounds << ": a half-written pair: " << qPrintable(Describe(path));
        const int next = (completed + 1) % int(States().size());
        ASSERT_TRUE(*onDisk == completed || *onDisk == next)
            << "round " << rounds << ": state " << completed << " was completed, the files hold "
            << *onDisk;
        midStep += *onDisk == next;
    }
    // Beside them at most the temporary files of writes cut short, which are
    // never read.
    const QRegularExpression temporary(QStringLiteral("^seduta\\.saw(\\.verifica)?\\.\\w{6}$"));
    const QStringList names = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_TRUE(names.contains(QStringLiteral("seduta.saw")));
    for (const QString& name : names)
        EXPECT_TRUE(name == QLatin1String("seduta.saw") ||
                    name == QLatin1String("seduta.saw.verifica") ||
                    temporary.match(name).hasMatch())
            << qPrintable(name);
    std::printf("%d rounds, %d steps completed, %d kills after a step's sync file was replaced "
                "and before it said so, %d temporary files left\n",
                rounds, steps, midStep, int(names.size()) - 2);
    // The kills fell both inside the steps and between them.
    EXPECT_GT(midStep, 0);
    EXPECT_LT(midStep, rounds);
}

// The disk is full with a few pages left at every step: a step either
// completes or leaves the old state and says so in Italian.
TEST(DiskFull, AStepEitherCompletesOrLeavesTheOldStateAndSaysTheDiskIsFull) {
    QTemporaryDir dir;
    TmpfsMount tmpfs;
    if (const std::string why = tmpfs.mount(dir.path(), 256 * 1024); !why.empty())
        GTEST_SKIP() << why;
    const QString path = dir.filePath(QStringLiteral("seduta.saw"));
    int failed = 0, completed = 0;
    for (int k = 0; k < int(States().size()); ++k) {
        for (int freePages = 0; freePages <= 4; ++freePages) {
            SCOPED_TRACE("state " + std::to_string(k) + ", " + std::to_string(freePages) +
                         " pages free");
            for (const QString& name : QDir(dir.path()).entryList(QDir::Files))
                QFile::remove(dir.filePath(name));
            {
                SyncRowModel model;
                model.replace(path, States().at(0).records, States().at(0).checks);
                for (int s = 0; s < k; ++s)
                    NextState(model, path, s);
            }
            ASSERT_EQ(StateOnDisk(path), k);
            ASSERT_TRUE(FillLeaving(dir.path(), freePages));
            SyncRowModel model;
            model.hold(model.read(path));
            try {
                NextState(model, path, k);
                ++completed;
                EXPECT_EQ(StateOnDisk(path), (k + 1) % int(States().size()))
                    << qPrintable(Describe(path));
            } catch (const SyncFileError& e) {
                ++failed;
                EXPECT_EQ(StateOnDisk(path), k) << qPrintable(Describe(path));
                EXPECT_TRUE(
                    QString::fromUtf8(e.what()).contains(QStringLiteral("il disco è pieno")))
                    << e.what();
                // The review's drop is in memory before its save.
                EXPECT_EQ(model.records(), States().at(k == 1 ? 2 : k).records);
            }
        }
    }
    EXPECT_GT(failed, 0);
    EXPECT_GT(completed, 0);
}
