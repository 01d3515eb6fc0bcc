// Playback speed through the real engine: positions keep the recording's own
// time while it plays faster or slower, seeks keep the speed, and the sound
// reaching the output keeps its pitch.

#include "TestMedia.h"
#include "platform/gst/GstAudioPlayer.h"
#include "platform/gst/GstVideoGraph.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <vector>

using namespace verbalux;
namespace media = verbalux::testmedia;

namespace {

// A real-time sink that keeps the left channel of the 16-bit sound reaching it.
class RecordingSink {
public:
    SinkFactory factory() {
        return [this] {
            GstElement* bin = MakeSinkFromDescription(
                QStringLiteral("audioconvert ! audio/x-raw,format=S16LE,channels=2 ! "
                               "fakesink name=out sync=true signal-handoffs=true"));
            GstElement* out = gst_bin_get_by_name(GST_BIN(bin), "out");
            g_signal_connect(out, "handoff", G_CALLBACK(&RecordingSink::onHandoff), this);
            gst_object_unref(out);
            return bin;
        };
    }
    void reset() {
        std::lock_guard lock(mutex_);
        left_.clear();
    }
    // Upward zero crossings per second of sound, ignoring the first `skip`
    // frames (the start of playback and its fade-in).
    double frequency(int rate, size_t skip) const {
        std::lock_guard lock(mutex_);
        if (left_.size() <= skip + 1)
            return 0.0;
        int crossings = 0;
        for (size_t i = skip + 1; i < left_.size(); ++i) {
            if (left_[i - 1] < 0 && left_[i] >= 0)
                ++crossings;
        }
        return crossings * double(rate) / double(left_.size() - skip - 1);
    }
    size_t frames() const {
        std::lock_guard lock(mutex_);
        return left_.size();
    }

private:
    static void onHandoff(GstElement*, GstBuffer* buffer, GstPad*, gpointer self) {
        auto* sink = static_cast<RecordingSink*>(self);
        GstMapInfo map;
        if (!gst_buffer_map(buffer, &map, GST_MAP_READ))
            return;
        const auto* s = reinterpret_cast<const int16_t*>(map.data);
        std::lock_guard lock(sink->mutex_);
        for (size_t i = 0; i + 1 < map.size / 2; i += 2)
            sink->left_.push_back(s[i]);
        gst_buffer_unmap(buffer, &map);
    }

    mutable std::mutex mutex_;
    std::vector<int16_t> left_;
};

struct Sample {
    double wallMs;
    int64_t positionMs;
};

// Media milliseconds per wall millisecond between the first and last sample.
double Slope(const std::vector<Sample>& s) {
    if (s.size() < 2 || s.back().wallMs <= s.front().wallMs)
        return 0.0;
    return double(s.back().positionMs - s.front().positionMs) /
           (s.back().wallMs - s.front().wallMs);
}

// The graph's position (ms) with the wall time it was read at. A read the
// scheduler interrupted, its two clock readings far apart, is read again: on a
// busy machine that gap would count as playing time.
Sample ReadPosition(GstVideoGraph& graph, const QElapsedTimer& wall) {
    for (int attempt = 0;; ++attempt) {
        const qint64 before = wall.nsecsElapsed();
        const int64_t position = graph.currentPosition();
        const qint64 after = wall.nsecsElapsed();
        if (after - before < 2'000'000 || attempt == 100)
            return {(before + after) / 2e6, position / 10000};
    }
}

class Speed : public ::testing::TestWithParam<double> {};

} // namespace

// The positions the bar reads in its band event (the player's own clock between
// queries) advance at the speed; a seek while playing keeps it; back at 1.0
// they follow the wall clock again. Paused, a seek lands on the exact sample.
TEST_P(Speed, PositionsKeepTheRecordingsTime) {
    const double rate = GetParam();
    RecordingSink sink;
    GstAudioPlayer player(sink.factory());
    player.setRate(rate); // before the open: kept for every stream
    ASSERT_TRUE(player.open(media::path(QStringLiteral("clicks.wav"))))
        << player.lastError().toStdString();
    EXPECT_EQ(player.rate(), rate);

    std::vector<Sample> samples;
    QElapsedTimer wall;
    player.setOnNewFFTData([&](const TBandOut&) {
        samples.push_back({wall.nsecsElapsed() / 1e6, player.position()});
    });
    // Plays for `ms` of wall time and gives how fast the position moved,
    // ignoring the first events after a start or seek.
    auto measure = [&](int ms) {
        samples.clear();
        media::spin(150);
        samples.clear();
        media::spin(ms);
        return Slope(samples);
    };
    wall.start();
    player.play();
    EXPECT_NEAR(measure(900), rate, rate * 0.1) << "from the start";

    player.setPosition(300);
    EXPECT_NEAR(measure(700), rate, rate * 0.1) << "after a seek while playing";

    player.setRate(1.0);
    EXPECT_NEAR(measure(500), 1.0, 0.1) << "back at normal speed";
    player.setRate(rate);

    player.pause();
    player.setPosition(2000);
    EXPECT_EQ(player.position(), 2000);
    // The data at the position starts with the click at 2 s, as at normal speed.
    EXPECT_NEAR(media::firstLoudFrame(player.sampleData(player.channel(), 2048)), 0, 2);
    EXPECT_EQ(player.mode(), TPlayerMode::plmPaused);
}

// A 1 kHz tone reaches the output at 1 kHz, in real time, at any speed.
TEST_P(Speed, PitchStays) {
    const double rate = GetParam();
    RecordingSink sink;
    GstAudioPlayer player(sink.factory());
    ASSERT_TRUE(player.open(media::path(QStringLiteral("tone.wav"))));
    player.setRate(rate); // on an open stream
    sink.reset();
    QElapsedTimer wall;
    wall.start();
    player.play();
    media::spin(1200);
    const double frames = double(sink.frames());
    const double seconds = wall.nsecsElapsed() / 1e9;
    player.stop();
    EXPECT_NEAR(sink.frequency(44100, 4410), 1000.0, 20.0);
    // The output runs at the device's pace: the tempo changes, not the clock
    // (sound merely played faster would deliver 1.5 or 0.5 times as much).
    EXPECT_GT(frames, 44100 * (seconds - 0.3));
    EXPECT_LT(frames, 44100 * (seconds + 0.3));
}

INSTANTIATE_TEST_SUITE_P(Rates, Speed, ::testing::Values(1.5, 0.5),
                         [](const auto& info) { return info.param > 1 ? "Faster" : "Slower"; });

// The video graph plays its picture and sound at the speed too, with positions
// in the recording's time.
TEST(GstVideoGraph, PlaysAtTheSpeed) {
    GstVideoGraph graph(QStringLiteral("fakesink sync=true"));
    graph.setRate(1.5);
    ASSERT_TRUE(graph.renderFile(media::path(QStringLiteral("clip.avi"))))
        << graph.lastError().toStdString();
    graph.run();
    media::spin(200);
    QElapsedTimer wall;
    wall.start();
    const Sample from = ReadPosition(graph, wall);
    media::spin(700);
    EXPECT_NEAR(Slope({from, ReadPosition(graph, wall)}), 1.5, 0.15);
    graph.pause();
    graph.setPositions(5000000);
    EXPECT_EQ(graph.currentPosition(), 5000000);
    EXPECT_EQ(graph.rate(), 1.5);
}
