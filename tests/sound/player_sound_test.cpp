// The player through a real sound server, as users have one: a private
// PulseAudio, and PipeWire with its PulseAudio service, each playing into a
// null sink whose monitor is recorded. What is heard, when, and the position
// against the wall clock.

#include "SoundServer.h"
#include "TestMedia.h"
#include "platform/gst/GstAudioPlayer.h"
#include "platform/gst/GstVideoGraph.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace verbalux;
using namespace verbalux::sound;
namespace media = verbalux::testmedia;
using Clock = MonitorRecorder::Clock;
using std::chrono::milliseconds;

namespace {

double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// How late the first sound of a stream that starts may be. PulseAudio's null
// sink renders up to two seconds ahead while nothing plays, so every new
// stream is heard 0.7-1.5 s after it starts, whoever plays it (pacat and
// gst-play-1.0 alike); PipeWire's starts within a few tens of ms.
double StartBound(ServerKind kind) {
    return kind == ServerKind::PulseAudio ? 2.0 : 0.4;
}

class PlayerThroughServer : public ::testing::TestWithParam<ServerKind> {
protected:
    void SetUp() override {
        server_ = std::make_unique<SoundServer>(GetParam());
        ASSERT_TRUE(server_->start()) << server_->why().toStdString();
        QString why;
        ASSERT_TRUE(recorder_.start(&why)) << why.toStdString();
    }

    // Waits `ms` with the event loop running, as the bar does.
    static void wait(int ms) { media::spin(ms); }

    // Seconds from `since` to the first sound in the monitor, waiting at most
    // `limitMs` for it; a large number when none came.
    double soundAfter(Clock::time_point since, int limitMs) {
        media::waitUntil([&] { return recorder_.firstSoundAfter(since).has_value(); }, limitMs);
        const auto at = recorder_.firstSoundAfter(since);
        return at ? Seconds(*at - since) : 1e9;
    }

    // Seconds since the first sound after `since` (0 when none came).
    double heardSince(Clock::time_point since) {
        const auto at = recorder_.firstSoundAfter(since);
        return at ? Seconds(Clock::now() - *at) : 0.0;
    }

    double levelOver(int ms) {
        const auto from = Clock::now();
        wait(ms);
        return recorder_.levelBetween(from, Clock::now());
    }

    std::unique_ptr<SoundServer> server_;
    MonitorRecorder recorder_;
};

TEST_P(PlayerThroughServer, PlaysAtOnceAfterAWaitAndKeepsTheRecordingsTime) {
    GstAudioPlayer player(QStringLiteral("autoaudiosink"));
    ASSERT_TRUE(player.open(media::path(QStringLiteral("long.mp3"))))
        << player.lastError().toStdString();
    EXPECT_FALSE(player.playsSilently());
    // A user opens the recording and reads a while before pressing Play.
    wait(12000);
    const auto pressed = Clock::now();
    player.play();
    EXPECT_LE(soundAfter(pressed, 4000), StartBound(GetParam()));
    wait(3000);
    // The position runs with the wall clock from the first sound on.
    const double heardFor = heardSince(pressed);
    EXPECT_NEAR(player.position() / 1000.0, heardFor, 0.35);

    // Paused past the point where the server's stream is let go, then resumed.
    player.pause();
    const int64_t pausedAt = player.position();
    wait(300);
    EXPECT_LT(levelOver(500), 0.002) << "sound while paused";
    wait(21000);
    EXPECT_EQ(player.position(), pausedAt);
    const auto resumed = Clock::now();
    player.play();
    EXPECT_LE(soundAfter(resumed, 4000), StartBound(GetParam()));
    wait(1500);
    const double sinceResume = heardSince(resumed);
    EXPECT_NEAR((player.position() - pausedAt) / 1000.0, sinceResume, 0.35);
}

TEST_P(PlayerThroughServer, LevelFollowsTheVolumeAndSeeksWhilePausedHold) {
    GstAudioPlayer player(QStringLiteral("autoaudiosink"));
    ASSERT_TRUE(player.open(media::path(QStringLiteral("long.mp3"))));
    player.setVolume(255);
    player.play();
    ASSERT_LE(soundAfter(Clock::now(), 4000), 3.0);
    wait(300);
    const double loud = levelOver(600);
    player.setVolume(64);
    wait(400);
    const double soft = levelOver(600);
    // The tone is at -6 dBFS: a sine's RMS is 0.35 of full scale.
    EXPECT_NEAR(loud, 0.354, 0.05);
    EXPECT_NEAR(20 * std::log10(soft / loud), 20 * std::log10(64.0 / 255), 1.5);

    // A seek while paused (and after the stream was let go) starts there.
    player.pause();
    player.setPosition(25000);
    EXPECT_EQ(player.position(), 25000);
    wait(2000);
    player.setPosition(30000);
    EXPECT_EQ(player.position(), 30000);
    const auto pressed = Clock::now();
    player.play();
    EXPECT_LE(soundAfter(pressed, 4000), StartBound(GetParam()));
    wait(1000);
    const double heard = heardSince(pressed);
    EXPECT_NEAR((player.position() - 30000) / 1000.0, heard, 0.35);

    // Twice as fast: twice the recording per second, from a wait.
    player.pause();
    player.setRate(2.0);
    wait(3000);
    player.setPosition(5000);
    const auto fast = Clock::now();
    player.play();
    ASSERT_LE(soundAfter(fast, 4000), StartBound(GetParam()));
    wait(2000);
    const double fastFor = heardSince(fast);
    EXPECT_NEAR((player.position() - 5000) / 1000.0, 2 * fastFor, 0.6);
}

TEST_P(PlayerThroughServer, ServerLostAndBackKeepsThePositionAndPlaysOn) {
    GstAudioPlayer player(QStringLiteral("autoaudiosink"));
    std::vector<bool> changes;
    player.setOnOutputChanged([&](bool heard) { changes.push_back(heard); });
    ASSERT_TRUE(player.open(media::path(QStringLiteral("long.mp3"))));
    player.play();
    ASSERT_LE(soundAfter(Clock::now(), 4000), 3.0);
    wait(2000);
    const int64_t before = player.position();
    recorder_.stop();
    server_->kill();
    ASSERT_TRUE(media::waitUntil([&] { return !changes.empty(); }, 3000))
        << "the loss was not reported";
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_TRUE(player.playsSilently());
    EXPECT_EQ(player.mode(), TPlayerMode::plmPlaying);
    // Playback goes on at its pace in silence, from where it was.
    const int64_t lostAt = player.position();
    EXPECT_GE(lostAt, before);
    EXPECT_LT(lostAt - before, 1500);
    wait(2000);
    EXPECT_NEAR((player.position() - lostAt) / 1000.0, 2.0, 0.4);

    // The server comes back: the output is used again without reopening.
    ASSERT_TRUE(server_->start()) << server_->why().toStdString();
    QString why;
    ASSERT_TRUE(recorder_.start(&why)) << why.toStdString();
    const auto back = Clock::now();
    const int64_t beforeBack = player.position();
    ASSERT_TRUE(media::waitUntil([&] { return changes.size() == 2; }, 6000));
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    EXPECT_FALSE(player.playsSilently());
    EXPECT_LE(soundAfter(back, 6000), 6.0);
    EXPECT_GE(player.position(), beforeBack);
    EXPECT_EQ(player.mode(), TPlayerMode::plmPlaying);
}

TEST_P(PlayerThroughServer, ServerLostBeforePlayPlaysSilently) {
    GstAudioPlayer player(QStringLiteral("autoaudiosink"));
    std::vector<bool> changes;
    player.setOnOutputChanged([&](bool heard) { changes.push_back(heard); });
    ASSERT_TRUE(player.open(media::path(QStringLiteral("long.mp3"))));
    player.setPosition(10000);
    recorder_.stop();
    server_->kill();
    wait(500);
    player.play();
    EXPECT_EQ(player.mode(), TPlayerMode::plmPlaying);
    EXPECT_TRUE(player.playsSilently());
    EXPECT_EQ(changes, std::vector<bool>{false});
    wait(1500);
    EXPECT_NEAR((player.position() - 10000) / 1000.0, 1.5, 0.4);
}

TEST_P(PlayerThroughServer, VideoPlaysAtOnceAfterAWait) {
    GstVideoGraph graph(QStringLiteral("autoaudiosink"));
    graph.setActive(true);
    ASSERT_TRUE(graph.renderFile(media::path(QStringLiteral("long.avi"))))
        << graph.lastError().toStdString();
    wait(12000);
    const auto pressed = Clock::now();
    graph.run();
    EXPECT_LE(soundAfter(pressed, 4000), StartBound(GetParam()));
    wait(2000);
    const double heard = heardSince(pressed);
    EXPECT_NEAR(graph.currentPosition() / 1e7, heard, 0.35);
    graph.pause();
    const int64_t pausedAt = graph.currentPosition();
    wait(21000);
    const auto resumed = Clock::now();
    graph.run();
    EXPECT_LE(soundAfter(resumed, 4000), StartBound(GetParam()));
    wait(1000);
    const double since = heardSince(resumed);
    EXPECT_NEAR((graph.currentPosition() - pausedAt) / 1e7, since, 0.35);
}

std::string KindLabel(const ::testing::TestParamInfo<ServerKind>& info) {
    return KindName(info.param);
}

INSTANTIATE_TEST_SUITE_P(Servers, PlayerThroughServer,
                         ::testing::Values(ServerKind::PulseAudio, ServerKind::PipeWire),
                         KindLabel);

} // namespace
