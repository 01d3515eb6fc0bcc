// The bar's own CPU while it plays a recording through the real media engine
// (to a real-time silent sink), with the sound gauge drawn 40 times a second or
// with only the position clock. Usage: bar_driver gauge|no-gauge FILE.mp3
// Prints the process's user+sys CPU seconds for the whole playback.

#include "fakes/TestPlatform.h"
#include "platform/gst/GstAudioPlayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>

#include <cstdio>
#include <cstring>
#include <sys/resource.h>

using namespace verbalux;

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: bar_driver gauge|no-gauge FILE\n");
        return 2;
    }
    const bool gauge = std::strcmp(argv[1], "gauge") == 0;
    const QString file = QString::fromLocal8Bit(argv[2]);

    fakes::TestPlatform fake;
    Platform platform = fake.make();
    platform.createAudioPlayer = [] {
        return std::make_unique<GstAudioPlayer>(QStringLiteral("fakesink sync=true"));
    };
    ProgramWindows windows = CreateWindows(std::move(platform));
    TfrmMain& bar = *windows.frmMain;
    bar.show();
    bar.WS.VisMode = 2; // the spectrum bars
    AudioPlayer* player = bar.WS.AudioPlayer;
    if (!gauge) {
        // Only the position clock.
        player->setOnNewFFTData([&](const TBandOut&) {
            bar.view().SliderPosition->setValue(static_cast<int>(player->position()));
            bar.VisChiParla_Time(player->position());
        });
    }
    bool ended = false;
    player->setOnPlayEnd([&] {
        ended = true;
        app.quit();
    });
    bar.ImpostaFileAttuale(file);
    bar.btnPlayClick();
    QElapsedTimer t;
    t.start();
    app.exec();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const double cpu = usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
                       (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    std::printf("%.2f\n", cpu);
    std::fprintf(stderr, "%s: played %.1f s%s\n", argv[1], t.elapsed() / 1000.0,
                 ended ? "" : " (no end)");
    return ended ? 0 : 1;
}
