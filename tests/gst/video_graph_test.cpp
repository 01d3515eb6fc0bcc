// The GStreamer video graph against real GStreamer on generated clips, with
// the display widget showing its pictures offscreen.

#include "TestMedia.h"
#include "platform/gst/GstVideoGraph.h"
#include "widgets/VideoDisplay.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>

using namespace verbalux;
namespace media = verbalux::testmedia;

namespace {

// sync=true makes the fakesink wait on the clock, so positions move at playing speed.
const QString kSink = QStringLiteral("fakesink sync=true");
// At this scale 2 s is 20,000,000 and 0.1 s is 1,000,000.
constexpr int64_t kSecond = 10000000; // in 100-ns units

// The graph may present frames from its own threads, so the mutex guards the count and the image.
// frame.copy() keeps a deep copy that shares nothing with the caller's frame.
class CountingSink : public VideoFrameSink {
public:
    void presentFrame(const QImage& frame, double par) override {
        std::lock_guard lock(mutex);
        ++frames;
        last = frame.copy();
        lastPar = par;
    }
    int count() {
        std::lock_guard lock(mutex);
        return frames;
    }
    QImage image() {
        std::lock_guard lock(mutex);
        return last;
    }
    std::mutex mutex;
    int frames = 0;
    QImage last;
    double lastPar = 0.0;
};

// Samples every 7th pixel in each direction and counts the picture as grey when red, green and
// blue stay within 3 of each other.
bool Grey(const QImage& image) {
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 7) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - c.green()) > 3 || std::abs(c.green() - c.blue()) > 3)
                return false;
        }
    }
    return true;
}

} // namespace

class VideoFile : public ::testing::TestWithParam<const char*> {};

TEST_P(VideoFile, PlaysReportsPositionsSeeksAndCompletes) {
    GstVideoGraph graph(kSink);
    CountingSink sink;
    graph.setFrameSink(&sink);
    int completions = 0;
    graph.setOnGraphComplete([&] { ++completions; });

    // Seeking is available only once a file has rendered.
    EXPECT_FALSE(graph.hasSeeking());
    ASSERT_TRUE(graph.renderFile(media::path(QString::fromLatin1(GetParam()))))
        << graph.lastError().toStdString();
    EXPECT_TRUE(graph.active());
    EXPECT_TRUE(graph.hasSeeking());
    EXPECT_EQ(graph.state(), GraphState::Stopped);
    // The demuxers' own estimate: an MPEG program stream's can be short by 0.2 s.
    EXPECT_NEAR(double(graph.stopPosition()), 2.0 * kSecond, 0.2 * kSecond);
    EXPECT_EQ(graph.duration(), graph.stopPosition());
    // Counted from the first frame, also where the stream's clock starts later.
    EXPECT_LT(graph.currentPosition(), kSecond / 25);
    // The first picture shows before playing.
    ASSERT_TRUE(media::waitUntil([&] { return sink.count() > 0; }, 1000));
    EXPECT_EQ(sink.image().size(), QSize(320, 180));
    EXPECT_GT(sink.lastPar, 0.0);

    // The timer starts just before run, so elapsed milliseconds × 10000 is the expected position.
    // For example, 400 ms gives 4,000,000 with a tolerance of ±1,000,000.
    QElapsedTimer sinceRun;
    sinceRun.start();
    graph.run();
    EXPECT_EQ(graph.state(), GraphState::Running);
    media::spin(400);
    EXPECT_NEAR(double(graph.currentPosition()), sinceRun.elapsed() * 10000.0, 0.1 * kSecond);
    EXPECT_GE(sink.count(), 4);

    graph.pause();
    EXPECT_EQ(graph.state(), GraphState::Paused);
    // While paused over 100 ms, the position may drift by at most 0.02 s.
    const int64_t pausedAt = graph.currentPosition();
    media::spin(100);
    EXPECT_NEAR(double(graph.currentPosition()), double(pausedAt), 0.02 * kSecond);

    // (MPEG program streams cannot be sought into their last half second.)
    const int64_t stop = graph.stopPosition();
    // 6 × kSecond / 5 is 12,000,000, which is 1.2 s. A seek moves only the current position, so
    // the stop position stays the same.
    graph.setPositions(6 * kSecond / 5);
    EXPECT_NEAR(double(graph.currentPosition()), 1.2 * kSecond, 0.04 * kSecond);
    EXPECT_EQ(graph.stopPosition(), stop);

    graph.run();
    // About 0.8 s remains, so up to 2 s is allowed for the end. The further 100 ms checks that the
    // end is reported once, not repeated.
    ASSERT_TRUE(media::waitUntil([&] { return completions > 0; }, 2000));
    media::spin(100);
    EXPECT_EQ(completions, 1);

    // Stopping keeps the position.
    graph.stop();
    EXPECT_EQ(graph.state(), GraphState::Stopped);
    // After running to the end, the stopped position lies past 1.5 s and never beyond the stop
    // position.
    EXPECT_GT(graph.currentPosition(), 3 * kSecond / 2);
    EXPECT_LE(graph.currentPosition(), graph.stopPosition());

    graph.clearGraph();
    EXPECT_FALSE(graph.hasSeeking());
    EXPECT_EQ(graph.stopPosition(), 0);
    EXPECT_EQ(graph.currentPosition(), 0);
}

// The name generator turns each file name into a valid test name, for example "clip.avi" into
// "clip_avi".
INSTANTIATE_TEST_SUITE_P(Formats, VideoFile,
                         ::testing::Values("clip.avi", "clip.mpg", "clip.wmv", "clip.vob"),
                         [](const auto& info) {
                             QString n = QString::fromLatin1(info.param);
                             return n.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
                         });

// Each bad file follows a successful render of clip.avi. A failed render must therefore also leave
// no seeking, a stop of 0, and a position that run and seeks cannot move.
TEST(GstVideoGraph, FilesThatCannotRenderFailCleanly) {
    QTemporaryDir tmp;
    GstVideoGraph graph(kSink);
    for (const QString& file :
         {tmp.filePath(QStringLiteral("missing.avi")), media::path(QStringLiteral("text.mp3"))}) {
        SCOPED_TRACE(file.toStdString());
        ASSERT_TRUE(graph.renderFile(media::path(QStringLiteral("clip.avi"))));
        EXPECT_FALSE(graph.renderFile(file));
        EXPECT_FALSE(graph.lastError().isEmpty());
        EXPECT_FALSE(graph.hasSeeking());
        EXPECT_EQ(graph.stopPosition(), 0);
        graph.run();
        graph.setPositions(kSecond);
        EXPECT_EQ(graph.currentPosition(), 0);
    }
}

// Each 1000 below 10000 is 20 dB (×0.1): 9000 gives −10 dB and 8000 gives −20 dB. Values above
// 10000 give full gain. By that rule 0 would give 1e-5, which the 1e-9 tolerance rejects, so 0 and
// below must give exact silence.
TEST(GstVideoGraph, VolumeIsALogarithmicAttenuation) {
    struct Case {
        int volume;
        double gain;
    };
    for (const Case& c : {Case{10000, 1.0}, Case{12000, 1.0}, Case{9000, std::pow(10, -0.5)},
                          Case{8000, 0.1}, Case{0, 0.0}, Case{-5, 0.0}})
        EXPECT_NEAR(GstVideoGraph::GainOf(c.volume), c.gain, 1e-9) << c.volume;

    // And that is what reaches the output.
    media::MeterSink meter;
    GstVideoGraph graph(meter.factory());
    ASSERT_TRUE(graph.renderFile(media::path(QStringLiteral("clip.avi"))));
    graph.run();
    // Waits 60 ms for a change to reach the output, clears the meter, then measures the RMS over
    // 200 ms.
    auto heard = [&] {
        media::spin(60);
        meter.reset();
        media::spin(200);
        return meter.rms();
    };
    const double full = heard();
    ASSERT_GT(full, 0.01);
    graph.setVolume(9000);
    // 20·log10(10^-0.5) is −10 dB, which the output must match within 0.3 dB.
    EXPECT_NEAR(20 * std::log10(heard() / full), -10.0, 0.3);
    graph.setVolume(0);
    EXPECT_EQ(heard(), 0.0);
}

// The default ColorControl must leave the picture in colour, so that the grey check after
// saturation 0 shows an effect.
TEST(GstVideoGraph, ColourSettingsChangeThePicture) {
    GstVideoGraph graph(kSink);
    CountingSink sink;
    graph.setFrameSink(&sink);
    graph.setColorControl(ColorControl{});
    ASSERT_TRUE(graph.renderFile(media::path(QStringLiteral("clip.avi"))));
    ASSERT_TRUE(media::waitUntil([&] { return sink.count() > 0; }, 1000));
    EXPECT_FALSE(Grey(sink.image()));

    ColorControl grey;
    grey.saturation = 0;
    graph.setColorControl(grey);
    const int before = sink.count();
    // The picture is counted as grey only after a frame newer than the settings change has
    // arrived.
    graph.setPositions(0); // shows the picture again
    ASSERT_TRUE(media::waitUntil([&] { return sink.count() > before; }, 1000));
    EXPECT_TRUE(Grey(sink.image()));
}

TEST(GstVideoGraph, DisplayPaintsTheThreeAspectModesDifferently) {
    GstVideoGraph graph(kSink);
    VideoDisplay display;
    display.resize(200, 200);
    graph.setFrameSink(&display);
    ASSERT_TRUE(graph.renderFile(media::path(QStringLiteral("clip.avi"))));
    ASSERT_TRUE(media::waitUntil([&] { return !display.currentFrame().isNull(); }, 1000));

    // The shots are indexed by the mode's integer value, and the checks below read index 1 as
    // letter box.
    QImage shots[3];
    for (TRatioModes mode :
         {TRatioModes::rmStretched, TRatioModes::rmLetterBox, TRatioModes::rmCrop}) {
        display.setAspectRatio(mode);
        shots[int(mode)] = display.grab().toImage();
    }
    EXPECT_NE(shots[0], shots[1]);
    EXPECT_NE(shots[1], shots[2]);
    EXPECT_NE(shots[0], shots[2]);
    // Letter box leaves bars above and below a 16:9 picture in a square.
    EXPECT_EQ(shots[1].pixelColor(100, 2), QColor(Qt::black));
    EXPECT_NE(shots[0].pixelColor(100, 2), QColor(Qt::black));
    EXPECT_NE(shots[2].pixelColor(100, 2), QColor(Qt::black));
    // display is destroyed before graph, in reverse order of declaration, so the sink is detached
    // while both still exist.
    graph.setFrameSink(nullptr);
}

TEST(GstVideoGraph, RenderAndClearManyTimesWithoutGrowth) {
    const QString file = media::path(QStringLiteral("clip.avi"));
    GstVideoGraph graph(kSink);
    CountingSink sink;
    graph.setFrameSink(&sink);
    // A failed ASSERT inside the lambda ends only that call of the lambda, not the whole test.
    auto cycle = [&] {
        ASSERT_TRUE(graph.renderFile(file));
        graph.run();
        graph.clearGraph();
    };
    // Three warm-up cycles let any threads or descriptors created once per process exist before
    // the baseline is taken.
    for (int i = 0; i < 3; ++i)
        cycle();
    media::spin(50);
    const int threads = media::threadCount();
    const int fds = media::fdCount();
    for (int i = 0; i < 25; ++i)
        cycle();
    media::spin(50);
    // After 25 more cycles, two extra threads are tolerated but no extra file descriptors.
    EXPECT_LE(media::threadCount(), threads + 2);
    EXPECT_LE(media::fdCount(), fds);
}
