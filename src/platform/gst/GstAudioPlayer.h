#pragma once
// The audio player on GStreamer: one pipeline per open stream, the file's
// sound decoded straight into the output in one streaming thread.
// The output is 16-bit stereo; a tap before the volume keeps recent frames
// for the scopes and the spectrum bands (the recording's own level, whatever
// the volume). Events reach the program on the GUI thread.
//
// The sound server's stream exists only while the recording plays or was
// paused a short while: an opened, stopped or long-paused recording holds
// none, and Play makes a fresh one at the position kept. A stream the server
// made and left corked keeps a clock that runs on while it waits, and the
// first sound then comes as late as the wait was long (PulseAudio and
// PipeWire alike); a fresh stream starts at once and costs the server
// nothing while the user reads.
//
// When the sound output goes away while a stream is open, playback goes on
// at the same position in a silent real-time sink, and the output is used
// again as soon as it answers.

#include "platform/AudioPlayer.h"
#include "platform/gst/GstEngineCheck.h"
#include "platform/gst/GstSupport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>

namespace verbalux {

class SpectrumBands;

class GstAudioPlayer : public QObject, public AudioPlayer {
public:
    // `audioSink` describes the output as a launch line: "autoaudiosink" for
    // the sound device, "fakesink sync=true" to play in real time without one.
    explicit GstAudioPlayer(const QString& audioSink = QStringLiteral("autoaudiosink"),
                            BusDelivery delivery = BusDelivery::Auto);
    // The output made by `makeSink` for each stream.
    explicit GstAudioPlayer(SinkFactory makeSink, BusDelivery delivery = BusDelivery::Auto);
    ~GstAudioPlayer() override;

    QString engineVersion() const override { return check_.version; }
    QString missingComponents() const override;
    bool ready() const override { return !check_.version.isEmpty(); }

    bool open(const QString& path) override;
    void close() override;
    void play() override;
    void pause() override;
    void stop() override;
    TPlayerMode mode() const override { return mode_; }

    int64_t playLength() const override;
    int64_t position() const override;
    void setPosition(int64_t ms) override;
    bool seekable() const override;

    void setVolume(int volume) override;
    int volume() const override { return volume_; }
    void setRate(double rate) override;
    double rate() const override { return rate_; }

    uint32_t channel() const override { return channel_; }
    int sampleRate() const override;
    int bitRate() const override;

    QByteArray sampleData(uint32_t channel, int bytes) override;

    void setOnNewFFTData(std::function<void(const TBandOut&)> handler) override;
    void setOnPlayEnd(std::function<void()> handler) override;
    void setOnOutputChanged(std::function<void(bool heard)> handler) override;

    // Whether the stream plays into the silent stand-in, the sound output
    // having gone away (false without a stream).
    bool playsSilently() const;

    // Why the last open failed (the engine's error, missing plugins); empty
    // after a successful open.
    QString lastError() const override { return lastError_; }

    struct Stream;

private:
    std::unique_ptr<Stream> makeStream(const QString& path, const SinkFactory& makeSink);
    bool holdOutput();
    void releaseOutput();
    void switchOutput(bool heard);
    void lookForOutput();
    int64_t positionNs() const;
    int64_t bandEventPositionNs();
    void seekNs(int64_t ns);
    void onBusMessage(GstMessage* message);
    void halt(TPlayerMode next);
    void endOfStream();
    void emitBands();
    void applyVolume();

    EngineCheck check_;
    SinkFactory makeSink_;
    BusDelivery delivery_;
    std::unique_ptr<Stream> stream_;
    std::unique_ptr<SpectrumBands> bands_;
    QTimer bandTimer_;
    // Lets the sound server's stream go after a long pause.
    QTimer releaseTimer_;
    // Looks, while playing silently, whether the output answers again.
    QTimer outputProbe_;
    TPlayerMode mode_ = TPlayerMode::plmStandby;
    int volume_ = 255;
    double rate_ = 1.0;
    uint32_t channel_ = 0;
    mutable int64_t lastPositionNs_ = 0;
    // Set while the band event runs: the position it was computed at, which
    // the handler's own position and sample reads reuse.
    bool inBandEvent_ = false;
    // Between queries the band event's position follows a monotonic clock
    // from the last queried one (asking the pipeline costs far more).
    QElapsedTimer anchorClock_;
    int64_t anchorNs_ = -1;
    int ticksSinceQuery_ = 0;
    bool endPending_ = false;
    bool inPlayEnd_ = false;
    QString lastError_;
    std::function<void(const TBandOut&)> onNewFFTData_;
    std::function<void()> onPlayEnd_;
    std::function<void(bool)> onOutputChanged_;
};

} // namespace verbalux
