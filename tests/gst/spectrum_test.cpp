// The sample ring's lookup by stream time and the band levels, on data made here.

#include "platform/gst/SampleRing.h"
#include "platform/gst/SpectrumBands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace verbalux;

namespace {

// Stereo frames whose left sample is the frame's index in the stream.
std::vector<int16_t> Numbered(int from, int count) {
    std::vector<int16_t> v;
    for (int i = from; i < from + count; ++i) {
        v.push_back(int16_t(i));
        v.push_back(int16_t(-i));
    }
    return v;
}

std::vector<int16_t> Sine(double hz, double amplitude, int rate) {
    std::vector<int16_t> v;
    for (int i = 0; i < SpectrumBands::kFrames; ++i) {
        const auto s = int16_t(
            std::lround(amplitude * 32767 * std::sin(2 * std::numbers::pi * hz * i / rate)));
        v.push_back(s);
        v.push_back(s);
    }
    return v;
}

} // namespace

TEST(SampleRing, FindsFramesByStreamTime) {
    SampleRing ring(1000);
    ring.setRate(1000); // one frame a millisecond
    ring.push(0, Numbered(0, 400).data(), 400);
    ring.push(400'000'000, Numbered(400, 400).data(), 400); // follows on
    int16_t out[2 * 10];

    struct Case {
        int64_t ms;
        size_t found;
        int firstLeft;
    };
    for (const Case& c : {Case{0, 10, 0}, Case{395, 10, 395}, Case{795, 5, 795}, Case{900, 0, 0}}) {
        EXPECT_EQ(ring.read(c.ms * 1'000'000, out, 10), c.found) << c.ms;
        EXPECT_EQ(out[0], c.firstLeft) << c.ms;
    }
    // Missing frames read as silence.
    ring.read(795'000'000, out, 10);
    EXPECT_EQ(out[2 * 4], 799);
    EXPECT_EQ(out[2 * 5], 0);
    // The band reader's window never runs past the newest frame: it ends on it.
    for (const Case& c : {Case{395, 10, 395}, Case{795, 10, 790}, Case{2000, 10, 790}}) {
        EXPECT_EQ(ring.readRecent(c.ms * 1'000'000, out, 10), c.found) << c.ms;
        EXPECT_EQ(out[0], c.firstLeft) << c.ms;
        EXPECT_EQ(out[2 * 9], c.firstLeft + 9) << c.ms;
    }

    // Over capacity the oldest frames go.
    ring.push(800'000'000, Numbered(800, 400).data(), 400);
    EXPECT_EQ(ring.read(100'000'000, out, 10), 0u);
    EXPECT_EQ(ring.read(250'000'000, out, 10), 10u);
    EXPECT_EQ(out[0], 250);

    // A jump in time (a seek) starts over; so does a reset.
    ring.push(5'000'000'000, Numbered(5000, 10).data(), 10);
    EXPECT_EQ(ring.read(1'000'000'000, out, 10), 0u);
    EXPECT_EQ(ring.read(5'000'000'000, out, 10), 10u);
    ring.reset();
    EXPECT_EQ(ring.read(5'000'000'000, out, 10), 0u);
}

TEST(SpectrumBands, ToneFillsItsBandAndSilenceNone) {
    SpectrumBands bands;
    for (int rate : {44100, 22050, 48000}) {
        const TBandOut silent = bands.analyse(Sine(1000, 0.0, rate).data(), rate);
        for (uint16_t level : silent)
            EXPECT_EQ(level, 0);
        for (double hz : {100.0, 440.0, 1000.0, 3000.0, 10000.0}) {
            if (hz * 2 >= rate)
                continue;
            SCOPED_TRACE(testing::Message() << hz << " Hz at " << rate);
            const int band = SpectrumBands::bandOf(hz, rate);
            ASSERT_GE(band, 0);
            // -6 dBFS fills a bar; -30 dBFS stands about half as high.
            const TBandOut loud = bands.analyse(Sine(hz, 0.5, rate).data(), rate);
            EXPECT_GE(loud[band], 24);
            const TBandOut quiet = bands.analyse(Sine(hz, 0.0316, rate).data(), rate);
            EXPECT_NEAR(quiet[band], 13, 2);
        }
    }
    // Bands rise from low to high frequencies.
    EXPECT_EQ(SpectrumBands::bandOf(90, 44100), 0);
    EXPECT_EQ(SpectrumBands::bandOf(15000, 44100), 24);
    EXPECT_EQ(SpectrumBands::bandOf(20, 44100), -1);
    EXPECT_EQ(SpectrumBands::bandOf(20000, 44100), -1);
    int last = 0;
    for (double hz = 100; hz < 15000; hz *= 1.1) {
        const int band = SpectrumBands::bandOf(hz, 44100);
        EXPECT_GE(band, last);
        last = band;
    }
}
