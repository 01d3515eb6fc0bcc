#pragma once
// The audio player on GStreamer.

#include "platform/AudioPlayer.h"
#include "platform/gst/GstEngineCheck.h"

namespace verbalux {

class GstAudioPlayer : public AudioPlayer {
public:
    GstAudioPlayer();

    QString engineVersion() const override { return check_.version; }
    QString missingComponents() const override { return check_.missing.join(QLatin1Char('\n')); }
    bool ready() const override { return !check_.version.isEmpty(); }
    bool open(const QString& path) override;
    void close() override {}
    void play() override {}
    void pause() override {}
    void stop() override {}
    TPlayerMode mode() const override { return TPlayerMode::plmStandby; }
    int64_t playLength() const override { return 0; }
    int64_t position() const override { return 0; }
    void setPosition(int64_t) override {}
    bool seekable() const override { return false; }
    void setVolume(int volume) override { volume_ = volume; }
    int volume() const override { return volume_; }
    uint32_t channel() const override { return 0; }
    int sampleRate() const override { return 0; }
    int bitRate() const override { return 0; }
    QByteArray sampleData(uint32_t, int) override { return {}; }
    void setOnNewFFTData(std::function<void(const TBandOut&)>) override {}
    void setOnPlayEnd(std::function<void()>) override {}

private:
    EngineCheck check_;
    int volume_ = 255;
};

} // namespace verbalux
