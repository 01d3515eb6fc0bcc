#pragma once
// Acoustic features for alignment: mel-frequency cepstral coefficients every
// 10 ms over 25-ms windows, computed block by block as sound arrives, at any
// sample rate (the filters are placed in hertz, so a 16 kHz recording and a
// 22.05 kHz synthesis give comparable frames).

#include <cstddef>
#include <memory>
#include <vector>

namespace verbalux::align {

inline constexpr int kCepstra = 13;              // c0 (log energy) .. c12
inline constexpr int kFeatureDim = 2 * kCepstra; // and their deltas
inline constexpr double kFrameSeconds = 0.01;    // frame hop

// A sequence of feature frames, kFeatureDim floats each, row after row; the
// extractor leaves the deltas to FillDeltas.
struct FeatureSeq {
    std::vector<float> data;
    size_t frames() const { return data.size() / kFeatureDim; }
    const float* frame(size_t i) const { return data.data() + i * kFeatureDim; }
    float* frame(size_t i) { return data.data() + i * kFeatureDim; }
};

class MfccExtractor {
public:
    explicit MfccExtractor(int sampleRate);
    ~MfccExtractor();
    MfccExtractor(const MfccExtractor&) = delete;
    MfccExtractor& operator=(const MfccExtractor&) = delete;

    // Appends samples (full scale +-1); every complete frame is added to out.
    void push(const float* samples, size_t count, FeatureSeq& out);
    // Samples pushed so far.
    long long samplesSeen() const;
    int sampleRate() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Fills each frame's deltas (the slope of each coefficient over +-2 frames).
void FillDeltas(FeatureSeq& seq);

// Per-dimension mean and variance normalisation over the whole sequence.
void NormaliseFeatures(FeatureSeq& seq);

// Frames [from, to) of seq.
FeatureSeq Slice(const FeatureSeq& seq, size_t from, size_t to);

// Frame i of the result averages frames [i*factor, (i+1)*factor) of seq.
FeatureSeq Downsample(const FeatureSeq& seq, size_t factor);

// Squared euclidean distance between two frames.
inline float FrameDistance(const float* a, const float* b) {
    float s = 0;
    for (int k = 0; k < kFeatureDim; ++k) {
        const float t = a[k] - b[k];
        s += t * t;
    }
    return s;
}

} // namespace verbalux::align
