// Cost of one frame of the sound gauge in each mode, as the spectrum event
// draws it 40 times a second while audio plays: the sample data read from the
// player, the picture composed off-screen and copied onto the gauge's surface
// in one block. On the controller with in-memory platform links; the screen's
// own repaint of the 102 x 25 pixels is not included.

#include "fakes/TestPlatform.h"
#include "widgets/PaintBox.h"

#include <benchmark/benchmark.h>

#include <cmath>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

// 512 stereo units of a loud two-tone signal: long trace segments, the worst case.
QByteArray LoudSamples() {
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

// state.range(0): 0 oscilloscope, 1 circle scope, 2 spectrum bars.
void BM_GaugeFrame(benchmark::State& state) {
    TestPlatform fake;
    ProgramWindows w = CreateWindows(fake.make());
    TfrmMain& m = *w.frmMain;
    fake.audio->samples = LoudSamples();
    m.WS.VisMode = static_cast<int32_t>(state.range(0));
    TBandOut levels{};
    int n = 0;
    for (auto _ : state) {
        // Levels that rise and fall, so that markers hold and drop.
        for (int k = 0; k < 25; ++k)
            levels[k] = uint16_t((n * (k + 3) / 4 + k * 7) % 30);
        ++n;
        m.DrawGauge(levels);
    }
    benchmark::DoNotOptimize(m.view().GaugePaintBox->surface().constBits());
}
BENCHMARK(BM_GaugeFrame)->ArgName("mode")->Arg(0)->Arg(1)->Arg(2);

} // namespace
