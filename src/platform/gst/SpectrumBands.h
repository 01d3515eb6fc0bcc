#pragma once
// The 25 band levels of the spectrum display, from 512 frames of 16-bit stereo:
// a Hann-windowed FFT of the averaged channels, grouped into bands of rising
// width from about 86 Hz to about 15.5 kHz. A tone at -6 dBFS fills a bar (24);
// -60 dBFS and below is 0.

#include "platform/AudioPlayer.h"

#include <array>

namespace verbalux {

class SpectrumBands {
public:
    static constexpr int kFrames = 512;
    static constexpr int kBands = 25;

    // Plans the transform; create and destroy analysers on one thread.
    SpectrumBands();
    ~SpectrumBands();
    SpectrumBands(const SpectrumBands&) = delete;
    SpectrumBands& operator=(const SpectrumBands&) = delete;

    // Levels of kFrames interleaved stereo frames at `sampleRate`.
    TBandOut analyse(const int16_t* frames, int sampleRate);

    // The band that holds `hz` at `sampleRate`, or -1 outside every band.
    static int bandOf(double hz, int sampleRate);

private:
    // First FFT bin of each band, and the bin after the last band.
    using Edges = std::array<int, kBands + 1>;
    static Edges edgesFor(int sampleRate);

    float* in_;
    void* out_; // fftwf_complex[kFrames / 2 + 1]
    void* plan_;
    std::array<float, kFrames> window_;
    int edgesRate_ = 0;
    Edges edges_{};
};

} // namespace verbalux
