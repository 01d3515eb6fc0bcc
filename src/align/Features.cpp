/*
 * Turns a stream of samples into MFCC frames. push pre-emphasises each block into a pending
 * buffer, emits every frame whose whole window has arrived, then drops the samples no later frame
 * needs, so blocks of any size give the same frames. Each frame is windowed, zero-padded to a
 * power of two, transformed, pooled by triangular mel filters, logged and cosine-transformed into
 * kCepstra coefficients, with the delta half left zero. FillDeltas, NormaliseFeatures, Slice and
 * Downsample then work on whole sequences. The filters and FFT plan are built once per extractor,
 * the plan under a lock shared by all extractors.
 */
#include "align/Features.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <mutex>

namespace verbalux::align {

namespace {

constexpr double kWindowSeconds = 0.025;
constexpr int kMelBands = 26;
constexpr double kLowHz = 100.0;
constexpr double kHighHz = 7000.0; // below both sample rates' Nyquist
constexpr float kPreEmphasis = 0.97f;

// FFTW's planner is not thread-safe; the decoder and the synthesiser build
// their extractors on different threads.
std::mutex& plannerMutex() {
    static std::mutex m;
    return m;
}

double hzToMel(double hz) {
    return 2595.0 * std::log10(1.0 + hz / 700.0);
}
double melToHz(double mel) {
    return 700.0 * (std::pow(10.0, mel / 2595.0) - 1.0);
}

} // namespace

struct MfccExtractor::Impl {
    int rate = 0;
    int window = 0; // samples per analysis window
    int fftSize = 0;
    std::vector<float> hamming;
    // Triangular mel filters: first bin and weights of each.
    std::vector<int> filterFirst;
    std::vector<std::vector<float>> filterWeights;
    std::vector<float> dct; // kCepstra x kMelBands

    float* fftIn = nullptr;
    fftwf_complex* fftOut = nullptr;
    fftwf_plan plan = nullptr;

    std::vector<float> pending; // samples not yet consumed by a frame
    long long pendingStart = 0; // absolute index of pending[0]
    long long nextFrame = 0;    // index of the next frame to emit
    long long seen = 0;
    float lastSample = 0; // for the pre-emphasis across blocks

    // Frame k's start is computed from k each time rather than by adding a hop, so a fractional
    // hop such as 220.5 samples at 22.05 kHz is rounded per frame and never drifts.
    long long frameStart(long long k) const {
        return static_cast<long long>(std::floor(static_cast<double>(k) * rate * kFrameSeconds));
    }

    void emit(const float* x, FeatureSeq& out) {
        for (int i = 0; i < window; ++i)
            fftIn[i] = x[i] * hamming[i];
        // Zero-padding the tail gives a power-of-two transform: at 16 kHz, 400 window samples fill
        // 512 inputs.
        std::fill(fftIn + window, fftIn + fftSize, 0.0f);
        fftwf_execute(plan);
        float mel[kMelBands];
        for (int b = 0; b < kMelBands; ++b) {
            double e = 0;
            const std::vector<float>& w = filterWeights[b];
            for (size_t j = 0; j < w.size(); ++j) {
                const fftwf_complex& c = fftOut[filterFirst[b] + static_cast<int>(j)];
                e += w[j] * (static_cast<double>(c[0]) * c[0] + static_cast<double>(c[1]) * c[1]);
            }
            // The floor keeps digital silence finite and close to quiet noise.
            mel[b] = static_cast<float>(std::log(e + 1e-8));
        }
        // Only the first kCepstra values are written below; the resize zero-fills the delta half
        // for FillDeltas.
        const size_t base = out.data.size();
        out.data.resize(base + kFeatureDim, 0.0f);
        for (int k = 0; k < kCepstra; ++k) {
            float s = 0;
            for (int b = 0; b < kMelBands; ++b)
                s += dct[k * kMelBands + b] * mel[b];
            out.data[base + k] = s;
        }
    }
};

MfccExtractor::MfccExtractor(int sampleRate) : d(std::make_unique<Impl>()) {
    d->rate = sampleRate;
    d->window = static_cast<int>(std::lround(kWindowSeconds * sampleRate));
    d->fftSize = 1;
    while (d->fftSize < d->window)
        d->fftSize *= 2;
    d->hamming.resize(d->window);
    for (int i = 0; i < d->window; ++i)
        d->hamming[i] = static_cast<float>(0.54 - 0.46 * std::cos(2 * M_PI * i / (d->window - 1)));

    const double binHz = static_cast<double>(sampleRate) / d->fftSize;
    const double lowMel = hzToMel(kLowHz), highMel = hzToMel(kHighHz);
    std::vector<double> edges(kMelBands + 2);
    for (int i = 0; i < kMelBands + 2; ++i)
        edges[i] = melToHz(lowMel + (highMel - lowMel) * i / (kMelBands + 1)) / binHz;
    for (int b = 0; b < kMelBands; ++b) {
        const int first = static_cast<int>(std::ceil(edges[b]));
        const int last = static_cast<int>(std::floor(edges[b + 2]));
        std::vector<float> w;
        for (int k = first; k <= last; ++k) {
            const double v = k <= edges[b + 1] ? (k - edges[b]) / (edges[b + 1] - edges[b])
                                               : (edges[b + 2] - k) / (edges[b + 2] - edges[b + 1]);
            // The clamp keeps rounding at the edges from giving a negative weight. A band narrower
            // than one bin gets no weights, and its energy stays at the log floor.
            w.push_back(static_cast<float>(std::max(0.0, v)));
        }
        d->filterFirst.push_back(first);
        d->filterWeights.push_back(std::move(w));
    }
    d->dct.resize(kCepstra * kMelBands);
    for (int k = 0; k < kCepstra; ++k)
        for (int b = 0; b < kMelBands; ++b)
            d->dct[k * kMelBands + b] = static_cast<float>(
                std::sqrt(2.0 / kMelBands) * std::cos(M_PI * k * (b + 0.5) / kMelBands));

    // Allocation and planning happen under the shared lock; FFTW_ESTIMATE plans without timing
    // trial transforms.
    std::lock_guard lock(plannerMutex());
    d->fftIn = fftwf_alloc_real(d->fftSize);
    d->fftOut = fftwf_alloc_complex(d->fftSize / 2 + 1);
    d->plan = fftwf_plan_dft_r2c_1d(d->fftSize, d->fftIn, d->fftOut, FFTW_ESTIMATE);
}

MfccExtractor::~MfccExtractor() {
    // Destroying a plan also goes through the planner, so it takes the same lock.
    std::lock_guard lock(plannerMutex());
    fftwf_destroy_plan(d->plan);
    fftwf_free(d->fftIn);
    fftwf_free(d->fftOut);
}

void MfccExtractor::push(const float* samples, size_t count, FeatureSeq& out) {
    for (size_t i = 0; i < count; ++i) {
        const float x = samples[i];
        // Pre-emphasis is y[n] = x[n] - 0.97 x[n-1], with x[n-1] carried over from the previous
        // block so a block boundary leaves no step.
        d->pending.push_back(x - kPreEmphasis * d->lastSample);
        d->lastSample = x;
    }
    d->seen += static_cast<long long>(count);
    const long long end = d->pendingStart + static_cast<long long>(d->pending.size());
    // A frame is emitted only when its whole window is pending: at 16 kHz, frame k needs samples
    // up to 160k + 399.
    while (d->frameStart(d->nextFrame) + d->window <= end) {
        d->emit(d->pending.data() + (d->frameStart(d->nextFrame) - d->pendingStart), out);
        ++d->nextFrame;
    }
    // Windows overlap (25 ms every 10 ms), so only samples before the next frame's start can be
    // dropped. The min keeps the drop within what is buffered.
    const long long keep = d->frameStart(d->nextFrame);
    if (keep > d->pendingStart) {
        const size_t drop = static_cast<size_t>(
            std::min<long long>(keep - d->pendingStart, static_cast<long long>(d->pending.size())));
        d->pending.erase(d->pending.begin(), d->pending.begin() + static_cast<long>(drop));
        d->pendingStart += static_cast<long long>(drop);
    }
}

long long MfccExtractor::samplesSeen() const {
    return d->seen;
}

int MfccExtractor::sampleRate() const {
    return d->rate;
}

void FillDeltas(FeatureSeq& seq) {
    const long long n = static_cast<long long>(seq.frames());
    // Indices beyond either end clamp to the first or last frame, so edge frames get one-sided
    // slopes.
    const auto at = [&](long long i) { return seq.frame(size_t(std::clamp(i, 0LL, n - 1))); };
    for (long long i = 0; i < n; ++i) {
        float* f = seq.frame(size_t(i));
        // The divisor 10 is twice the sum of squared offsets (1 + 4), so a coefficient rising by 1
        // per frame gets a delta of 1.
        for (int k = 0; k < kCepstra; ++k)
            f[kCepstra + k] =
                (at(i + 1)[k] - at(i - 1)[k] + 2 * (at(i + 2)[k] - at(i - 2)[k])) / 10;
    }
}

void NormaliseFeatures(FeatureSeq& seq) {
    const size_t n = seq.frames();
    if (n == 0)
        return;
    for (int k = 0; k < kFeatureDim; ++k) {
        double sum = 0, sum2 = 0;
        for (size_t i = 0; i < n; ++i) {
            const double v = seq.frame(i)[k];
            sum += v;
            sum2 += v * v;
        }
        const double mean = sum / n;
        // The variance floor keeps a constant dimension from dividing by zero; such a dimension
        // becomes all zeros.
        const double sd = std::sqrt(std::max(1e-9, sum2 / n - mean * mean));
        for (size_t i = 0; i < n; ++i)
            seq.frame(i)[k] = static_cast<float>((seq.frame(i)[k] - mean) / sd);
    }
}

FeatureSeq Slice(const FeatureSeq& seq, size_t from, size_t to) {
    FeatureSeq out;
    out.data.assign(seq.data.begin() + std::ptrdiff_t(from * kFeatureDim),
                    seq.data.begin() + std::ptrdiff_t(to * kFeatureDim));
    return out;
}

FeatureSeq Downsample(const FeatureSeq& seq, size_t factor) {
    FeatureSeq out;
    const size_t n = seq.frames();
    // Rounding up keeps the tail: 5 frames by 2 give 3, and the last of them averages frame 4
    // alone.
    const size_t m = (n + factor - 1) / factor;
    out.data.assign(m * kFeatureDim, 0.0f);
    for (size_t i = 0; i < m; ++i) {
        const size_t from = i * factor, to = std::min(n, from + factor);
        float* o = out.frame(i);
        for (size_t j = from; j < to; ++j)
            for (int k = 0; k < kFeatureDim; ++k)
                o[k] += seq.frame(j)[k];
        for (int k = 0; k < kFeatureDim; ++k)
            o[k] /= static_cast<float>(to - from);
    }
    return out;
}

} // namespace verbalux::align
