#pragma once
// A private sound server for a test process, as a user's desktop has one:
// PulseAudio, or PipeWire with its PulseAudio service, playing into a null
// sink named "out" whose monitor the test records. The server lives in a
// folder of its own; this process's sound clients (PULSE_SERVER) talk to it
// and to nothing else, and never start one by themselves.

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <gst/gst.h>

namespace verbalux::sound {

enum class ServerKind { PulseAudio, PipeWire };

const char* KindName(ServerKind kind);

class SoundServer {
public:
    explicit SoundServer(ServerKind kind);
    ~SoundServer();
    SoundServer(const SoundServer&) = delete;
    SoundServer& operator=(const SoundServer&) = delete;

    // Starts the server and waits until it answers with its null sink; false
    // (with why()) when a program is missing or it does not come up.
    bool start();
    // Kills every process of the server at once, as a crash would.
    void kill();
    QString why() const { return why_; }
    ServerKind kind() const { return kind_; }

private:
    bool answers() const;
    bool runClient(const QStringList& arguments, int timeoutMs) const;

    ServerKind kind_;
    QTemporaryDir dir_;
    qint64 pid_ = 0; // process group leader
    QString why_;
};

// The programs a kind needs, missing from this machine; empty when it can run.
QStringList MissingPrograms(ServerKind kind);

// What reaches the null sink's monitor: the level of every 10 ms, with the
// monotonic time it arrived at.
class MonitorRecorder {
public:
    using Clock = std::chrono::steady_clock;
    struct Chunk {
        Clock::time_point at;
        double rms = 0; // 0..1 of full scale
    };

    MonitorRecorder();
    ~MonitorRecorder();
    bool start(QString* why);
    void stop();

    std::vector<Chunk> chunks() const;
    // The first chunk after `since` louder than `threshold`, if any.
    std::optional<Clock::time_point> firstSoundAfter(Clock::time_point since,
                                                     double threshold = 0.01) const;
    // The mean level of the chunks between the two times.
    double levelBetween(Clock::time_point from, Clock::time_point to) const;

private:
    static GstFlowReturn onSample(GstElement* sink, gpointer data);

    GstElement* pipeline_ = nullptr;
    mutable std::mutex mutex_;
    std::vector<Chunk> chunks_;
};

} // namespace verbalux::sound
