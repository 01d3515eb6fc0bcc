// The GStreamer audio player against real GStreamer, playing in real time into
// a fake sink, on media generated for the run.

#include "TestMedia.h"
#include "platform/gst/GstAudioPlayer.h"
#include "platform/gst/SpectrumBands.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <unistd.h>
#include <vector>

using namespace verbalux;
namespace media = verbalux::testmedia;

namespace {

// sync=true makes the fakesink consume at clock pace, so positions and timings below follow real
// time.
const QString kSink = QStringLiteral("fakesink sync=true");

double Db(double ratio) {
    // Example: 0.5 gives about -6.02 dB; a ratio of 0 gives negative infinity.
    return 20.0 * std::log10(ratio);
}

} // namespace

TEST(GstAudioPlayer, EngineIsReadyAndNamesItsVersion) {
    GstAudioPlayer player(kSink);
    EXPECT_TRUE(player.ready());
    EXPECT_TRUE(player.engineVersion().startsWith(QStringLiteral("GStreamer 1.")))
        << player.engineVersion().toStdString();
    EXPECT_TRUE(player.missingComponents().isEmpty());
    EXPECT_EQ(ProbeAudioOutput(kSink), QStringLiteral("fakesink"));
    // A .cda track name maps to a cdda URI carrying its track number: Track07 gives 7.
    EXPECT_EQ(MediaUri(QStringLiteral("/media/cdrom/Track07.cda")), QByteArray("cdda://7"));
}

// Run by the test below in a process whose GStreamer finds no plugins.
TEST(GstEngine, DISABLED_ChildWithoutPlugins) {
    GstAudioPlayer player(kSink);
    EXPECT_FALSE(player.ready());
    EXPECT_TRUE(player.engineVersion().isEmpty());
    const QString missing = player.missingComponents();
    // Each expected entry names the missing element, or its alternatives separated by '|', and the
    // package in brackets.
    for (const char* expected :
         {"playbin (gstreamer1.0-plugins-base)", "avdec_mp3|mpg123audiodec (gstreamer1.0-libav)",
          "asfdemux (gstreamer1.0-plugins-ugly)"})
        EXPECT_TRUE(missing.contains(QLatin1String(expected))) << missing.toStdString();
    // Without plugins, even a valid WAV must fail to open and leave the player in standby.
    EXPECT_FALSE(player.open(media::path(QStringLiteral("tone.wav"))));
    EXPECT_EQ(player.mode(), TPlayerMode::plmStandby);
}

TEST(GstEngine, WithoutPluginsTheVersionIsEmptyAndTheMissingPackagesNamed) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    media::path(QStringLiteral("tone.wav")); // made here, with plugins
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every plugin search path, versioned and unversioned, points at an empty folder, so the
    // child's GStreamer finds no plugins.
    env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH_1_0"), tmp.path());
    env.insert(QStringLiteral("GST_PLUGIN_SYSTEM_PATH"), tmp.path());
    env.insert(QStringLiteral("GST_PLUGIN_PATH_1_0"), tmp.path());
    env.insert(QStringLiteral("GST_PLUGIN_PATH"), tmp.path());
    // A registry file in the empty folder keeps the child from reading a cached registry that
    // lists the system's plugins.
    env.insert(QStringLiteral("GST_REGISTRY_1_0"), tmp.filePath(QStringLiteral("registry.bin")));
    env.insert(QStringLiteral("GST_REGISTRY"), tmp.filePath(QStringLiteral("registry.bin")));
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test binary with only the disabled child test selected, and with disabled
    // tests allowed to run.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=GstEngine.DISABLED_ChildWithoutPlugins"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(30000));
    const QByteArray out = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << out.toStdString();
    // Exit code 0 alone would also come from a filter that matched nothing, so the output must
    // show that one test passed.
    EXPECT_TRUE(out.contains("[  PASSED  ] 1 test")) << out.toStdString();
}

struct FormatCase {
    const char* file;
    int rate;
    // Expected kbps; 0: the file's average, size * 8 / length.
    int kbps;
    // Allowed difference from the expected kbps.
    int kbpsTolerance;
};

class OpenFormat : public ::testing::TestWithParam<FormatCase> {};

TEST_P(OpenFormat, ReportsLengthRateAndBitRate) {
    const FormatCase& c = GetParam();
    const QString file = media::path(QString::fromLatin1(c.file));
    GstAudioPlayer player(kSink);
    ASSERT_TRUE(player.open(file)) << player.lastError().toStdString();
    EXPECT_EQ(player.mode(), TPlayerMode::plmReady);
    EXPECT_EQ(player.position(), 0);
    EXPECT_NEAR(double(player.playLength()), 3000.0, 60.0);
    EXPECT_EQ(player.sampleRate(), c.rate);
    const int expectedKbps =
        c.kbps ? c.kbps : int(std::lround(QFileInfo(file).size() * 8.0 / player.playLength()));
    EXPECT_NEAR(player.bitRate(), expectedKbps, c.kbpsTolerance);
    EXPECT_TRUE(player.seekable());
    EXPECT_NE(player.channel(), 0u);
    EXPECT_EQ(player.sampleData(player.channel(), 2048).size(), 2048);

    player.close();
    EXPECT_EQ(player.mode(), TPlayerMode::plmStandby);
    EXPECT_EQ(player.playLength(), 0);
    EXPECT_EQ(player.channel(), 0u);
    EXPECT_EQ(player.sampleRate(), 0);
    EXPECT_FALSE(player.seekable());
}

INSTANTIATE_TEST_SUITE_P(Formats, OpenFormat,
                         ::testing::Values(FormatCase{"tone.wav", 44100, 1411, 1},
                                           FormatCase{"cbr.mp3", 44100, 128, 1},
                                           FormatCase{"vbr.mp3", 44100, 0, 1},
                                           FormatCase{"mp2.mp2", 48000, 192, 1},
                                           FormatCase{"vorbis.ogg", 44100, 128, 40},
                                           FormatCase{"wmav2.wma", 44100, 128, 1},
                                           FormatCase{"wmav1.wma", 22050, 64, 1}),
                         [](const auto& info) {
                             QString n = QString::fromLatin1(info.param.file);
                             // Dots are replaced because test parameter names may hold only
                             // letters, digits and underscores.
                             return n.replace(QLatin1Char('.'), QLatin1Char('_')).toStdString();
                         });

TEST(GstAudioPlayer, FilesThatCannotPlayFailCleanly) {
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    QStringList bad = {
        tmp.filePath(QStringLiteral("missing.mp3")), media::path(QStringLiteral("text.mp3")),
        media::path(QStringLiteral("empty.mp3")),
        tmp.filePath(QStringLiteral("Track01.cda")), // no drive here
        media::path(QStringLiteral("pictures.avi")), // no sound at all
    };
    const QString folder = tmp.filePath(QStringLiteral("folder.mp3"));
    ASSERT_TRUE(QDir().mkpath(folder));
    bad << folder;
    // Root ignores file permissions, so the unreadable copy is tested only for other users.
    if (geteuid() != 0) {
        const QString locked = tmp.filePath(QStringLiteral("locked.mp3"));
        ASSERT_TRUE(QFile::copy(media::path(QStringLiteral("cbr.mp3")), locked));
        // An empty permission set leaves the copy unreadable to its owner.
        QFile::setPermissions(locked, QFileDevice::Permissions());
        bad << locked;
    }

    GstAudioPlayer player(kSink);
    for (const QString& file : bad) {
        SCOPED_TRACE(file.toStdString());
        // A good file is opened before each bad one, so every failed open must also tear down the
        // previous stream and end in standby.
        ASSERT_TRUE(player.open(media::path(QStringLiteral("tone.wav"))));
        QElapsedTimer refused;
        refused.start();
        EXPECT_FALSE(player.open(file));
        // Known once the file is read, not after the open's time limit.
        EXPECT_LT(refused.elapsed(), 4000);
        EXPECT_FALSE(player.lastError().isEmpty());
        EXPECT_EQ(player.mode(), TPlayerMode::plmStandby);
        EXPECT_EQ(player.playLength(), 0);
        EXPECT_EQ(player.channel(), 0u);
        EXPECT_TRUE(player.sampleData(0, 2048).isEmpty());
        // Play after a failed open must not leave standby.
        player.play();
        EXPECT_EQ(player.mode(), TPlayerMode::plmStandby);
    }
    // A truncated file opens and is as long as what it holds.
    ASSERT_TRUE(player.open(media::path(QStringLiteral("truncated.mp3"))));
    // 40 % of the 3 s tone is 1200 ms; the tolerance is 120 ms.
    EXPECT_NEAR(double(player.playLength()), 1200.0, 120.0);
}

TEST(GstAudioPlayer, ModesFollowTheTransport) {
    GstAudioPlayer player(kSink);
    std::vector<TPlayerMode> modesAtBands;
    // The mode is recorded at every band callback. At the end all of them must read Playing, so
    // band data arrives only while playing.
    player.setOnNewFFTData([&](const TBandOut&) { modesAtBands.push_back(player.mode()); });
    using M = TPlayerMode;
    auto expectMode = [&](M m) { EXPECT_EQ(int(player.mode()), int(m)); };

    // Without a stream nothing happens.
    player.play();
    player.pause();
    player.stop();
    expectMode(M::plmStandby);

    ASSERT_TRUE(player.open(media::path(QStringLiteral("tone.wav"))));
    player.pause();
    player.stop();
    expectMode(M::plmReady);
    // From ready, play starts where the position was set.
    player.setPosition(1500);
    player.play();
    expectMode(M::plmPlaying);
    media::spin(150);
    EXPECT_GE(player.position(), 1500);
    player.play();
    expectMode(M::plmPlaying);
    player.pause();
    expectMode(M::plmPaused);
    const int64_t pausedAt = player.position();
    media::spin(100);
    // A paused position must not move by more than 5 ms.
    EXPECT_NEAR(double(player.position()), double(pausedAt), 5.0);
    player.pause(); // pausing again does not resume
    expectMode(M::plmPaused);
    player.play();
    expectMode(M::plmPlaying);
    media::spin(100);
    player.stop();
    expectMode(M::plmStopped);
    player.pause();
    player.stop();
    expectMode(M::plmStopped);
    // From stopped, play starts again at 0.
    player.play();
    expectMode(M::plmPlaying);
    EXPECT_LT(player.position(), 100);
    media::spin(100);
    player.close();
    expectMode(M::plmStandby);
    EXPECT_EQ(player.position(), 0);
    media::spin(100);

    // Roughly 450 ms of playing at one callback per 50 ms gives about 9 callbacks; at least 4 are
    // required.
    EXPECT_GE(modesAtBands.size(), 4u);
    for (M m : modesAtBands)
        EXPECT_EQ(int(m), int(M::plmPlaying));
}

TEST(GstAudioPlayer, SeeksToTheExactSample) {
    GstAudioPlayer player(kSink);
    ASSERT_TRUE(player.open(media::path(QStringLiteral("clicks.wav"))));
    // An opened stream holds no output's stream until Play; a paused one does,
    // and shows the data at the point reached.
    player.play();
    player.pause();
    // A click starts every whole second: seeking there puts it first in the data.
    for (int64_t ms : {1000, 2000, 3000, 999, 1990}) {
        SCOPED_TRACE(ms);
        player.setPosition(ms);
        EXPECT_EQ(player.position(), ms);
        const QByteArray data = player.sampleData(player.channel(), 2048);
        // Expected frames until the next click. Example: 999 ms leaves 1 ms, lround(44.1) = 44
        // frames; 1990 ms leaves 10 ms, 441 frames.
        const int expected = ms % 1000 == 0 ? 0 : int(std::lround((1000 - ms % 1000) * 44.1));
        EXPECT_NEAR(media::firstLoudFrame(data), expected, 1);
    }
    // Beyond the length, or before the start, the position stays.
    player.setPosition(player.playLength() + 1);
    player.setPosition(-1);
    EXPECT_EQ(player.position(), 1990);

    // While playing the seek is just as immediate, and playing goes on from there.
    player.play();
    player.setPosition(2000);
    QElapsedTimer sinceSeek;
    sinceSeek.start();
    EXPECT_NEAR(double(player.position()), 2000.0, 60.0);
    media::spin(200);
    // After the seek, position must advance with wall time to within 60 ms, because the sink keeps
    // clock pace.
    EXPECT_NEAR(double(player.position() - 2000), double(sinceSeek.elapsed()), 60.0);
}

struct EndCase {
    const char* file;
    // Bus delivery mode passed to the player. tone.wav runs under Watch and Posted; every other
    // file uses Auto.
    BusDelivery delivery;
};

class EndOfStream : public ::testing::TestWithParam<EndCase> {};

// Playback starts 300 ms before the end. The end callback closes and reopens the same file from
// inside itself. After a further 150 ms it must still have run exactly once, and the reopened
// stream must play again from near 0.
TEST_P(EndOfStream, RaisedOnceAfterStoppingAndTheStreamReopens) {
    const QString file = media::path(QString::fromLatin1(GetParam().file));
    GstAudioPlayer player(kSink, GetParam().delivery);
    int ends = 0;
    bool reopened = false;
    player.setOnPlayEnd([&] {
        ++ends;
        EXPECT_EQ(int(player.mode()), int(TPlayerMode::plmStopped));
        // What the bar does at the end: close, then open the same file again.
        player.close();
        reopened = player.open(file);
    });
    ASSERT_TRUE(player.open(file));
    player.setPosition(player.playLength() - 300);
    player.play();
    ASSERT_TRUE(media::waitUntil([&] { return ends > 0; }, 3000));
    media::spin(150);
    EXPECT_EQ(ends, 1);
    ASSERT_TRUE(reopened) << player.lastError().toStdString();
    EXPECT_EQ(int(player.mode()), int(TPlayerMode::plmReady));
    player.play();
    media::spin(100);
    EXPECT_EQ(int(player.mode()), int(TPlayerMode::plmPlaying));
    EXPECT_LT(player.position(), 300);
}

INSTANTIATE_TEST_SUITE_P(Files, EndOfStream,
                         ::testing::Values(EndCase{"tone.wav", BusDelivery::Watch},
                                           EndCase{"tone.wav", BusDelivery::Posted},
                                           EndCase{"cbr.mp3", BusDelivery::Auto},
                                           EndCase{"truncated.mp3", BusDelivery::Auto},
                                           EndCase{"vorbis.ogg", BusDelivery::Auto},
                                           EndCase{"wmav2.wma", BusDelivery::Auto},
                                           EndCase{"mp2.mp2", BusDelivery::Auto},
                                           // its pictures go by unseen
                                           EndCase{"clip.avi", BusDelivery::Auto}),
                         [](const auto& info) {
                             QString n = QString::fromLatin1(info.param.file);
                             n.replace(QLatin1Char('.'), QLatin1Char('_'));
                             // The suffixes keep the two tone.wav cases from sharing a test name.
                             if (info.param.delivery == BusDelivery::Watch)
                                 n += QStringLiteral("_watch");
                             if (info.param.delivery == BusDelivery::Posted)
                                 n += QStringLiteral("_posted");
                             return n.toStdString();
                         });

TEST(GstAudioPlayer, VolumeIsHeardAtOnceAndOutlivesTheStream) {
    const QString file = media::path(QStringLiteral("tone.wav"));
    media::MeterSink meter;
    GstAudioPlayer player(meter.factory());
    EXPECT_EQ(player.volume(), 255);
    ASSERT_TRUE(player.open(file));
    player.play();
    // The level of 150 ms of sound reaching the output once `settleMs` of
    // sound has reached it since a change. Counted in sound, not on the clock:
    // on a busy machine the stream may run behind the clock, and what it still
    // delivers then left the volume before the change.
    auto heard = [&](int settleMs) {
        // Stereo at 44.1 kHz: 88200 / 1000 = 88 samples per ms in integer arithmetic, so 150 ms is
        // 13200 samples.
        constexpr int64_t kSamplesPerMs = 2 * 44100 / 1000;
        const auto reach = [&](int ms) {
            meter.reset();
            EXPECT_TRUE(
                media::waitUntil([&] { return meter.samples() >= ms * kSamplesPerMs; }, 5000));
        };
        reach(settleMs);
        reach(150);
        return meter.rms();
    };
    const double full = heard(100);
    // The tone peaks at 0.5, so its RMS is 0.5 / sqrt(2) ≈ 0.354, about -9.03 dBFS.
    EXPECT_NEAR(Db(full), Db(0.5 / std::sqrt(2.0)), 0.2);

    // A change applies to what is heard next, not a second later.
    player.setVolume(128);
    // The volume scales linearly out of 255: 128 / 255 ≈ 0.502 gives -5.99 dB, and 64 / 255 ≈
    // 0.251 gives -12.01 dB.
    EXPECT_NEAR(Db(heard(60) / full), -5.99, 0.1);
    player.setVolume(64);
    EXPECT_NEAR(Db(heard(60) / full), -12.01, 0.1);
    // The scopes' data keeps the recording's own level.
    EXPECT_NEAR(Db(media::rms(player.sampleData(player.channel(), 2048))), Db(full), 0.3);

    // Kept across close and open.
    player.close();
    EXPECT_EQ(player.volume(), 64);
    ASSERT_TRUE(player.open(file));
    player.play();
    EXPECT_NEAR(Db(heard(60) / full), -12.01, 0.1);
    player.setVolume(0);
    // Volume 0 must give exact silence, not just a low level.
    EXPECT_EQ(heard(60), 0.0);

    // Values are clamped to 0 to 255, and a channel other than the open one yields no data.
    player.setVolume(300);
    EXPECT_EQ(player.volume(), 255);
    player.setVolume(-4);
    EXPECT_EQ(player.volume(), 0);
    EXPECT_TRUE(player.sampleData(player.channel() + 1, 2048).isEmpty());
}

TEST(GstAudioPlayer, BandLevelsFollowTheTone) {
    GstAudioPlayer player(kSink);
    ASSERT_TRUE(player.open(media::path(QStringLiteral("tones.wav"))));
    std::vector<TBandOut> got;
    int64_t toneEndMs = 0;
    // Only levels read within the tone count: on a busy machine playback may
    // run on into the next one before enough of them arrive.
    player.setOnNewFFTData([&](const TBandOut& b) {
        // A level counts only if the position is at least 12 ms before the current tone ends.
        if (player.position() + 12 <= toneEndMs)
            got.push_back(b);
    });
    // tones.wav: 100 Hz, 1 kHz and 10 kHz for a second each.
    const std::pair<int, double> segments[] = {{0, 100.0}, {1000, 1000.0}, {2000, 10000.0}};
    for (const auto& [startMs, hz] : segments) {
        SCOPED_TRACE(hz);
        got.clear();
        toneEndMs = startMs + 1000;
        // Starting 300 ms into each tone keeps the change between tones out of the measured
        // levels.
        player.setPosition(startMs + 300);
        player.play();
        media::spin(300);
        ASSERT_TRUE(media::waitUntil([&] { return got.size() >= 6; }, 5000));
        player.pause();
        const int band = SpectrumBands::bandOf(hz, 44100);
        for (const TBandOut& b : got) {
            // The loudest of the 25 bands must be within one of the tone's band, at least 22
            // there, and below 10 in every band more than four away.
            const int loudest = int(std::max_element(b.begin(), b.end()) - b.begin());
            EXPECT_NEAR(loudest, band, 1);
            EXPECT_GE(b[band], 22);
            for (int k = 0; k < 25; ++k) {
                if (std::abs(k - band) > 4) {
                    EXPECT_LT(b[k], 10) << "band " << k;
                }
            }
        }
    }
}

TEST(GstAudioPlayer, BandEventsComeEvery50ms) {
    GstAudioPlayer player(kSink);
    ASSERT_TRUE(player.open(media::path(QStringLiteral("tone.wav"))));
    QElapsedTimer clock;
    std::vector<qint64> at;
    player.setOnNewFFTData([&](const TBandOut&) { at.push_back(clock.elapsed()); });
    clock.start();
    player.play();
    media::spin(1000);
    player.pause();
    // About 20 a second; the typical spacing says so even on a busy machine.
    ASSERT_GE(at.size(), 6u);
    // One second at one event per 50 ms is about 20 events, so at most 22 are allowed.
    EXPECT_LE(at.size(), 22u);
    std::vector<qint64> gaps;
    for (size_t i = 1; i < at.size(); ++i)
        gaps.push_back(at[i] - at[i - 1]);
    // The median gap is used because it ignores occasional late events on a loaded machine; it
    // must be 50 ms to within 4 ms.
    std::nth_element(gaps.begin(), gaps.begin() + gaps.size() / 2, gaps.end());
    EXPECT_NEAR(double(gaps[gaps.size() / 2]), 50.0, 4.0);
}

TEST(GstAudioPlayer, OpenAndCloseManyTimesWithoutGrowth) {
    const QString file = media::path(QStringLiteral("cbr.mp3"));
    GstAudioPlayer player(kSink);
    auto cycle = [&] {
        ASSERT_TRUE(player.open(file));
        player.play();
        player.close();
    };
    // Five warm-up cycles come before the baseline, so threads and descriptors made on first use
    // are already counted in it.
    for (int i = 0; i < 5; ++i)
        cycle();
    media::spin(50);
    const int threads = media::threadCount();
    const int fds = media::fdCount();
    for (int i = 0; i < 100; ++i)
        cycle();
    media::spin(50);
    // After 100 more cycles, threads may exceed the baseline by at most two, and open descriptors
    // not at all.
    EXPECT_LE(media::threadCount(), threads + 2);
    EXPECT_LE(media::fdCount(), fds);
}
