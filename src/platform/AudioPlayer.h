#pragma once
// The audio player the bar drives: one stream at a time, positions and lengths
// in milliseconds. Every event is delivered on the GUI thread.

#include <QByteArray>
#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace verbalux {

enum class TPlayerMode {
    plmStandby = 0, // no stream
    plmReady = 1,   // opened, never played
    plmStopped = 2,
    plmPlaying = 3,
    plmPaused = 4,
};

// 25 band levels, lowest frequency first; 24 or more fills a bar.
using TBandOut = std::array<uint16_t, 25>;

class AudioPlayer {
public:
    virtual ~AudioPlayer() = default;

    // Version text of the engine; empty when the engine or a required part of
    // it is missing (the program cannot play anything then).
    virtual QString engineVersion() const = 0;
    // What is missing when engineVersion() is empty, for the user (packages).
    virtual QString missingComponents() const { return {}; }
    // The engine was initialised and streams can be opened.
    virtual bool ready() const = 0;

    // Synchronous open; on success the mode is plmReady at position 0.
    virtual bool open(const QString& path) = 0;
    // Why the last open failed, in the engine's words; empty after a success.
    virtual QString lastError() const { return {}; }
    // Frees the stream (harmless without one); the mode becomes plmStandby.
    virtual void close() = 0;

    // From plmReady: plays from the current position; from plmStopped: from 0;
    // from plmPaused: resumes. Nothing in plmStandby or plmPlaying.
    virtual void play() = 0;
    // Only in plmPlaying; the mode becomes plmPaused.
    virtual void pause() = 0;
    // Only in plmPlaying or plmPaused; the mode becomes plmStopped.
    virtual void stop() = 0;
    virtual TPlayerMode mode() const = 0;

    virtual int64_t playLength() const = 0; // ms, 0 without a stream
    virtual int64_t position() const = 0;   // ms, 0 without a stream
    // Ignored when the stream is not seekable or ms exceeds the play length.
    virtual void setPosition(int64_t ms) = 0;
    virtual bool seekable() const = 0;

    // 0..255 (larger counts as 255); kept across close and open.
    virtual void setVolume(int volume) = 0;
    virtual int volume() const = 0;

    // Playback speed, 1.0 normal, with the pitch kept; kept across close and
    // open. Positions and lengths stay in the recording's own time.
    virtual void setRate(double rate) = 0;
    virtual double rate() const = 0;

    // The open stream's handle (0 without a stream), rate in Hz, bit rate in kbps.
    virtual uint32_t channel() const = 0;
    virtual int sampleRate() const = 0;
    virtual int bitRate() const = 0;

    // Up to `bytes` bytes of 16-bit interleaved stereo at the point being heard.
    virtual QByteArray sampleData(uint32_t channel, int bytes) = 0;

    // Every 50 ms while playing, never otherwise.
    virtual void setOnNewFFTData(std::function<void(const TBandOut&)> handler) = 0;
    // Once when the stream has played to its end, after the mode became plmStopped.
    virtual void setOnPlayEnd(std::function<void()> handler) = 0;
    // When the sound output goes away (false: playback goes on in silence, at
    // the same position and pace) and when it is heard again (true).
    virtual void setOnOutputChanged(std::function<void(bool heard)> handler) {}
};

} // namespace verbalux
