// The bar's own memory over a long day: the demo meeting's recordings opened
// and closed through the controller, the audio and the video alternating, with
// the real media engine and a real (headless) office linked at every open.
// Usage: reopen_driver [--opens N] DIR   (DIR holds seduta.mp3/.avi/.doc)
// Prints, after each open and close, the heap in use, the private memory and
// the resident set, then their growth after the first open.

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

using namespace verbalux;

namespace {

double heapMiB() {
    const struct mallinfo2 m = mallinfo2();
    return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// A field of /proc/self/status ("VmRSS", "RssAnon": private memory), in MiB.
double statusMiB(const char* field) {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray key = QByteArray(field) + ':';
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith(key))
            return line.mid(key.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return 0;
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

    // After each close: the heap in use, the private memory and the whole
    // resident set (which counts the libraries' pages too).
    std::printf("open  kind  open ms  threads  heap MiB  private MiB  RSS MiB\n");
    struct Figures {
        double heap = 0, priv = 0, rss = 0;
    };
    Figures first, firstOfEach, last;
    int linked = 0;
    for (int i = 0; i < opens; ++i) {
        const bool audio = i % 2 == 0;
        QElapsedTimer t;
        t.start();
        bar.ChiudeTutto();
        bar.ImpostaFileAttuale(audio ? mp3 : avi);
        const qint64 ms = t.elapsed();
        if (bar.WordApp)
            ++linked;
        settle();
        bar.ChiudeTutto();
        settle();
        last = {heapMiB(), statusMiB("RssAnon"), statusMiB("VmRSS")};
        std::printf("%4d  %-4s  %7lld  %7d  %8.2f  %11.2f  %7.2f\n", i + 1, audio ? "mp3" : "avi",
                    static_cast<long long>(ms), threads(), last.heap, last.priv, last.rss);
        std::fflush(stdout);
        if (i == 0)
            first = last;
        if (i == 1)
            firstOfEach = last;
    }
    std::printf("linked the transcript at %d of %d opens; messages shown: %zu\n", linked, opens,
                fake.dialogs.messages.size());
    const auto growth = [&](const char* from, const Figures& f) {
        std::printf("growth after %s: heap %+.2f MiB, private %+.2f MiB, RSS %+.2f MiB\n", from,
                    last.heap - f.heap, last.priv - f.priv, last.rss - f.rss);
    };
    growth("the first open", first);
    if (opens > 2)
        growth("the first open of each kind", firstOfEach);
    return 0;
}
