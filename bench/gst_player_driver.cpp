// Drives the media engine for bench/gst_player.sh.
//   play FILE            plays FILE to its end in real time, reading the band
//                        levels every 50 ms and 2048 bytes of samples per event
//   play-plain FILE      the same without a band handler
//   play-at RATE FILE    as play, at a playback speed (1.5: 1.5 times as fast)
//   open FILE...         open latency of the audio player per file (ms)
//   render FILE...       render latency of the video graph per file (ms)
//   seek FILE            seek latency, paused and playing (ms)

#include "platform/gst/GstAudioPlayer.h"
#include "platform/gst/GstVideoGraph.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <random>
#include <vector>

using namespace verbalux;

namespace {

const QString kSink = QStringLiteral("fakesink sync=true");

struct Stats {
    double first = 0, median = 0, max = 0;
};

Stats Summarise(std::vector<double> ms) {
    Stats s;
    if (ms.empty())
        return s;
    s.first = ms.front();
    std::sort(ms.begin() + 1, ms.end());
    s.median = ms.size() > 1 ? ms[1 + (ms.size() - 1) / 2] : ms[0];
    s.max = ms.back();
    return s;
}

double Elapsed(const QElapsedTimer& t) {
    return t.nsecsElapsed() / 1e6;
}

int Play(const QString& file, bool withBands, double rate = 1.0) {
    GstAudioPlayer player(kSink);
    player.setRate(rate);
    if (!player.open(file)) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(file),
                     qPrintable(player.lastError()));
        return 1;
    }
    long events = 0;
    long long checksum = 0;
    if (withBands)
        player.setOnNewFFTData([&](const TBandOut& bands) {
            ++events;
            // What the bar does on every event: the position (twice), then the
            // scope's data.
            checksum += player.position() + player.position() + bands[0];
            const QByteArray data = player.sampleData(player.channel(), 2048);
            checksum += data.size();
        });
    player.setOnPlayEnd([&] { QCoreApplication::quit(); });
    QElapsedTimer t;
    t.start();
    player.play();
    QCoreApplication::exec();
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    std::printf("played %.1f s, %ld band events (%.1f/s), GUI thread CPU %.3f s, checksum %lld\n",
                Elapsed(t) / 1000, events, events * 1000.0 / Elapsed(t),
                cpu.tv_sec + cpu.tv_nsec / 1e9, checksum);
    return 0;
}

template <typename Open> int Latency(const QStringList& files, const char* what, Open open) {
    std::printf("%-14s %9s %9s %9s\n", what, "first", "median", "max");
    for (const QString& file : files) {
        std::vector<double> ms;
        for (int i = 0; i < 20; ++i) {
            QElapsedTimer t;
            t.start();
            if (!open(file)) {
                std::printf("%-14s cannot open\n", qPrintable(QFileInfo(file).fileName()));
                break;
            }
            ms.push_back(Elapsed(t));
        }
        if (ms.empty())
            continue;
        const Stats s = Summarise(ms);
        std::printf("%-14s %9.1f %9.1f %9.1f\n", qPrintable(QFileInfo(file).fileName()), s.first,
                    s.median, s.max);
    }
    return 0;
}

int Seek(const QString& file) {
    GstAudioPlayer player(kSink);
    if (!player.open(file))
        return 1;
    std::mt19937 random(7);
    std::uniform_int_distribution<int64_t> where(0, player.playLength() - 1000);
    auto run = [&](const char* state) {
        std::vector<double> ms;
        for (int i = 0; i < 40; ++i) {
            QElapsedTimer t;
            t.start();
            player.setPosition(where(random));
            ms.push_back(Elapsed(t));
            QCoreApplication::processEvents();
        }
        const Stats s = Summarise(ms);
        std::printf("seek %-9s median %.2f ms, max %.2f ms\n", state, s.median, s.max);
    };
    run("paused");
    player.play();
    run("playing");
    return 0;
}

} // namespace

int Run(QCoreApplication& app, char** argv);

// gst_deinit at the end lets GST_TRACERS=leaks GST_DEBUG=GST_TRACER:7 report
// what the engine left behind.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int rc = Run(app, argv);
    gst_deinit();
    return rc;
}

int Run(QCoreApplication& app, char** argv) {
    const QStringList args = app.arguments().mid(1);
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: %s play|open|render|seek FILE...\n", argv[0]);
        return 2;
    }
    const QString mode = args[0];
    const QStringList files = args.mid(1);
    if (mode == QLatin1String("play"))
        return Play(files[0], true);
    if (mode == QLatin1String("play-plain"))
        return Play(files[0], false);
    if (mode == QLatin1String("play-at") && files.size() == 2)
        return Play(files[1], true, files[0].toDouble());
    if (mode == QLatin1String("seek"))
        return Seek(files[0]);
    if (mode == QLatin1String("open")) {
        GstAudioPlayer player(kSink);
        return Latency(files, "audio open", [&](const QString& f) { return player.open(f); });
    }
    if (mode == QLatin1String("render")) {
        GstVideoGraph graph(kSink);
        return Latency(files, "video render",
                       [&](const QString& f) { return graph.renderFile(f); });
    }
    return 2;
}
