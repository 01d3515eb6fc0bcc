// The bar's own memory over a long day: the demo meeting's recordings opened
// and closed through the controller, the audio and the video alternating, with
// the real media engine and a real (headless) office linked at every open.
// Usage: reopen_driver [--opens N] DIR   (DIR holds seduta.mp3/.avi/.doc)
// Prints the heap in use after each open and its growth after the first one.

#include "app/Memory.h"
#include "fakes/TestPlatform.h"
#include "platform/gst/GstAudioPlayer.h"
#include "platform/gst/GstVideoGraph.h"
#include "platform/office/OfficeWordApplication.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <unistd.h>

using namespace verbalux;

namespace {

double heapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

double rssMiB() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = f.readAll().split(' ');
    return fields.size() > 1
               ? fields[1].toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0
               : 0;
}

int threads() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// Lets what the open queued run (the caret's first moves, the engine's bus).
void settle() {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 150)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace

int main(int argc, char** argv) {
    LimitHeapArenas(); // as the program does
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("JACK_NO_START_SERVER", "1");
    QApplication app(argc, argv);
    LimitPixmapCache();
    int opens = 50;
    QString dir;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--opens") == 0 && i + 1 < argc)
            opens = std::atoi(argv[++i]);
        else
            dir = QString::fromLocal8Bit(argv[i]);
    }
    const QString mp3 = dir + QStringLiteral("/seduta.mp3");
    const QString avi = dir + QStringLiteral("/seduta.avi");
    if (dir.isEmpty() || !QFile::exists(mp3) || !QFile::exists(avi) ||
        !QFile::exists(dir + QStringLiteral("/seduta.doc"))) {
        std::fprintf(stderr, "usage: reopen_driver [--opens N] DIR (with seduta.mp3/.avi/.doc)\n");
        return 2;
    }
    QTemporaryDir work;
    const QString profile = work.filePath(QStringLiteral("profile"));

    fakes::TestPlatform fake;
    Platform platform = fake.make();
    const QString sink = QStringLiteral("fakesink sync=true");
    platform.createAudioPlayer = [sink] { return std::make_unique<GstAudioPlayer>(sink); };
    platform.createVideoGraph = [sink] { return std::make_unique<GstVideoGraph>(sink); };
    platform.createWordApplication = [profile]() -> std::unique_ptr<WordApplication> {
        OfficeOptions options;
        options.headless = true;
        options.profileDir = profile;
        return std::make_unique<OfficeWordApplication>(options);
    };
    ProgramWindows windows = CreateWindows(std::move(platform));
    TfrmMain& bar = *windows.frmMain;
    bar.show();
    settle();

    std::printf("open  kind  heap open  heap closed  RSS MiB  threads  open ms\n");
    double firstClosed = 0, lastClosed = 0;
    double firstOpen[2] = {-1, -1}, lastOpen[2] = {0, 0};
    int linked = 0;
    for (int i = 0; i < opens; ++i) {
        const int kind = i % 2; // 0 audio, 1 video
        QElapsedTimer t;
        t.start();
        bar.ChiudeTutto();
        bar.ImpostaFileAttuale(kind == 0 ? mp3 : avi);
        const qint64 ms = t.elapsed();
        if (bar.WordApp)
            ++linked;
        settle();
        const double open = heapMiB();
        bar.ChiudeTutto();
        settle();
        const double closed = heapMiB();
        std::printf("%4d  %-4s  %9.2f  %11.2f  %7.1f  %7d  %7lld\n", i + 1,
                    kind == 0 ? "mp3" : "avi", open, closed, rssMiB(), threads(),
                    static_cast<long long>(ms));
        std::fflush(stdout);
        if (i == 0)
            firstClosed = closed;
        lastClosed = closed;
        if (firstOpen[kind] < 0)
            firstOpen[kind] = open;
        lastOpen[kind] = open;
    }
    std::printf("linked the transcript at %d of %d opens; messages shown: %zu\n", linked, opens,
                fake.dialogs.messages.size());
    std::printf("heap left behind after the first open: %.2f MiB over %d opens "
                "(while open: mp3 %+.2f MiB, avi %+.2f MiB from the first of each)\n",
                lastClosed - firstClosed, opens - 1, lastOpen[0] - firstOpen[0],
                lastOpen[1] - firstOpen[1]);
    return 0;
}
