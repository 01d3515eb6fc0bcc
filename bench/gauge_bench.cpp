// Cost of one frame of the sound gauge in each mode, as drawn 40 times a
// second while audio plays: the picture composed off-screen and copied onto
// the gauge's surface in one block. Run offscreen; the screen's own repaint of
// the 102 x 25 pixels is not included.

#include "vis/Gauge.h"
#include "vis/circle_vis.h"
#include "vis/osc_vis.h"
#include "widgets/PaintBox.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>

using namespace verbalux;

namespace {

// 512 stereo units of a loud two-tone signal: long trace segments, the worst case.
QByteArray Samples() {
    QByteArray data(2048, '\0');
    for (int i = 0; i < 512; ++i) {
        const auto l = static_cast<int16_t>(30000 * std::sin(i * 0.21) * std::cos(i * 0.013));
        const auto r = static_cast<int16_t>(25000 * std::sin(i * 0.37));
        data[i * 4 + 0] = char(uint16_t(l) & 0xFF);
        data[i * 4 + 1] = char(uint16_t(l) >> 8);
        data[i * 4 + 2] = char(uint16_t(r) & 0xFF);
        data[i * 4 + 3] = char(uint16_t(r) >> 8);
    }
    return data;
}

struct Gauge {
    PaintBox box;
    QImage background = MakeGaugeBackground();
    QImage frame = QImage(kGaugeWidth, kGaugeHeight, QImage::Format_RGB32);
    QImage bar = MakeGaugeBar();
    Gauge() {
        box.setFixedSize(kGaugeWidth, kGaugeHeight);
        box.drawImage(0, 0, background);
    }
};

void BM_OscilloscopeFrame(benchmark::State& state) {
    Gauge g;
    TOcilloScope osc(91, 24);
    osc.setAmplitude(80);
    const QByteArray data = Samples();
    for (auto _ : state)
        osc.Draw(g.box, data, 12, 0);
}
BENCHMARK(BM_OscilloscopeFrame);

void BM_CircleScopeFrame(benchmark::State& state) {
    Gauge g;
    TCircleScope circle(91, 24);
    circle.setAmplitude(80);
    circle.setOffset(5);
    const QByteArray data = Samples();
    for (auto _ : state)
        circle.Draw(g.box, data, 12, 50);
}
BENCHMARK(BM_CircleScopeFrame);

void BM_SpectrumFrame(benchmark::State& state) {
    Gauge g;
    std::array<float, kBands> peaks{};
    std::array<int32_t, kBands> ages{};
    TBandOut levels{};
    int n = 0;
    for (auto _ : state) {
        // Levels that rise and fall, so markers hold and drop.
        for (int k = 0; k < kBands; ++k)
            levels[k] = uint16_t((n * (k + 3) / 4 + k * 7) % 30);
        ++n;
        ComposeSpectrumFrame(g.frame, g.background, g.bar, levels, peaks, ages);
        g.box.drawImage(0, 0, g.frame);
    }
}
BENCHMARK(BM_SpectrumFrame);

} // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
