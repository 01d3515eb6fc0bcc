/*
 * Turns 512 interleaved stereo frames into 25 band levels. The constructor allocates the FFTW
 * buffers and a real-to-complex plan under a process-wide lock and precomputes a Hann window that
 * also carries the sample scaling. analyse adds the two channels into the windowed input and runs
 * the plan. It keeps the largest squared magnitude among each band's bins and maps it, in
 * decibels, onto a scale where 24 is a full bar. Band edges depend only on the sample rate:
 * edgesFor computes them, analyse caches them for the last rate, and bandOf recomputes them for
 * each lookup.
 */
#include "platform/gst/SpectrumBands.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace verbalux {

namespace {

// Band edges are spaced logarithmically between these two: edge k lies at
// kLowHz·(kHighHz/kLowHz)^(k/25).
constexpr double kLowHz = 86.1;
constexpr double kHighHz = 15500.0;
// Level scale: kFloorDb gives 0, kFullDb gives a full bar of 24.
constexpr double kFloorDb = -60.0;
constexpr double kFullDb = -9.0;

// FFTW's planner keeps global state.
std::mutex& PlannerMutex() {
    // A function-local static, built on first use and shared by every analyser.
    static std::mutex m;
    return m;
}

} // namespace

SpectrumBands::SpectrumBands() {
    // Planning and destroying a plan both touch the planner's global state, so the destructor
    // takes the same lock.
    std::lock_guard lock(PlannerMutex());
    in_ = fftwf_alloc_real(kFrames);
    out_ = fftwf_alloc_complex(kFrames / 2 + 1);
    // FFTW_ESTIMATE picks a plan without trial transforms, so planning does not write into in_.
    plan_ = fftwf_plan_dft_r2c_1d(kFrames, in_, static_cast<fftwf_complex*>(out_), FFTW_ESTIMATE);
    // Scaled here: the two channels' sum to one full-scale channel.
    for (int i = 0; i < kFrames; ++i)
        window_[i] = float((0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / (kFrames - 1))) *
                           (0.5 / 32768.0));
}

SpectrumBands::~SpectrumBands() {
    std::lock_guard lock(PlannerMutex());
    fftwf_destroy_plan(static_cast<fftwf_plan>(plan_));
    fftwf_free(out_);
    fftwf_free(in_);
}

SpectrumBands::Edges SpectrumBands::edgesFor(int sampleRate) {
    Edges edges{};
    const double binHz = double(sampleRate) / kFrames;
    const int lastBin = kFrames / 2;
    for (int k = 0; k <= kBands; ++k) {
        const double hz = kLowHz * std::pow(kHighHz / kLowHz, double(k) / kBands);
        // At 44100 Hz a bin is about 86.13 Hz, so edge 0 (86.1 Hz) is bin 1 and edge 1 (about 106
        // Hz) also rounds to 1; the next line pushes it to 2, so every band is at least one bin
        // wide.
        int bin = int(std::lround(hz / binHz));
        bin = std::max(bin, 1);
        if (k > 0)
            bin = std::max(bin, edges[k - 1] + 1);
        // The cap is one past the Nyquist bin; at low rates several top edges can meet it and
        // leave empty bands.
        edges[k] = std::min(bin, lastBin + 1);
    }
    return edges;
}

int SpectrumBands::bandOf(double hz, int sampleRate) {
    if (sampleRate <= 0)
        return -1;
    const Edges edges = edgesFor(sampleRate);
    // Uses the same rounding as the edges; a frequency below edges[0] or at or above edges[25]
    // falls through to -1.
    const int bin = int(std::lround(hz * kFrames / sampleRate));
    for (int k = 0; k < kBands; ++k) {
        if (bin >= edges[k] && bin < edges[k + 1])
            return k;
    }
    return -1;
}

TBandOut SpectrumBands::analyse(const int16_t* frames, int sampleRate) {
    TBandOut levels{};
    if (sampleRate <= 0)
        return levels;
    // edgesRate_ starts at 0 and rates of 0 or below return early, so the first valid call always
    // computes edges.
    if (sampleRate != edgesRate_) {
        edges_ = edgesFor(sampleRate);
        edgesRate_ = sampleRate;
    }
    for (int i = 0; i < kFrames; ++i)
        in_[i] = float(int(frames[2 * i]) + int(frames[2 * i + 1])) * window_[i];
    fftwf_execute(static_cast<fftwf_plan>(plan_));
    const auto* out = static_cast<const fftwf_complex*>(out_);
    // A full-scale sine at a bin's centre gives |X| = N/4 with the Hann window.
    const double toAmplitude = 4.0 / kFrames;
    const int lastBin = kFrames / 2;
    for (int k = 0; k < kBands; ++k) {
        double peak = 0.0; // squared magnitude
        for (int b = edges_[k]; b < edges_[k + 1] && b <= lastBin; ++b)
            peak = std::max(peak, double(out[b][0]) * out[b][0] + double(out[b][1]) * out[b][1]);
        const double power = peak * toAmplitude * toAmplitude;
        // A silent band would give log10(0); it keeps level 0.
        if (power <= 0.0)
            continue;
        const double db = 10.0 * std::log10(power);
        // level = (db + 60)·24/51; for example, 0 dB gives about 28.2, which rounds to 28.
        const double level = (db - kFloorDb) * 24.0 / (kFullDb - kFloorDb);
        // The upper clamp of 1000 lets loud bands go past a full bar of 24.
        levels[k] = uint16_t(std::clamp(std::lround(level), 0L, 1000L));
    }
    return levels;
}

} // namespace verbalux
