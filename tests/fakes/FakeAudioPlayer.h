#pragma once
// An audio player that keeps its modes and positions as the real one does,
// without sound. Tests move it along with advance() and finish().

#include "platform/AudioPlayer.h"

#include <QStringList>

#include <algorithm>
#include <map>

namespace verbalux::fakes {

struct FakeMedia {
    int64_t lengthMs = 60000;
    int sampleRate = 44100;
    int bitRate = 128;
    bool seekable = true;
};

class FakeAudioPlayer : public AudioPlayer {
public:
    QString version = QStringLiteral("1.22.0");
    // Files that open, by path; any other path fails to open. A shared table,
    // when set, is looked up instead, so tests can add files later.
    std::map<QString, FakeMedia> media;
    const std::map<QString, FakeMedia>* sharedMedia = nullptr;
    QStringList calls;
    std::function<void(const TBandOut&)> onFFT;
    std::function<void()> onEnd;
    std::function<void(bool)> onOutput;
    QByteArray samples = QByteArray(2048, '\0');
    // Told the calls made when the player is destroyed.
    std::function<void(const QStringList&)> onDestroyed;

    ~FakeAudioPlayer() override {
        if (onDestroyed)
            onDestroyed(calls);
    }

    QString engineVersion() const override { return version; }
    bool ready() const override { return !version.isEmpty(); }

    bool open(const QString& path) override {
        calls << QStringLiteral("open ") + path;
        const auto& table = sharedMedia ? *sharedMedia : media;
        auto it = table.find(path);
        if (it == table.end())
            return false;
        current_ = it->second;
        mode_ = TPlayerMode::plmReady;
        position_ = 0;
        ++channel_;
        return true;
    }
    void close() override {
        calls << QStringLiteral("close");
        mode_ = TPlayerMode::plmStandby;
        position_ = 0;
        current_.reset();
    }
    void play() override {
        calls << QStringLiteral("play");
        switch (mode_) {
        case TPlayerMode::plmStopped:
            position_ = 0;
            [[fallthrough]];
        case TPlayerMode::plmReady:
        case TPlayerMode::plmPaused:
            mode_ = TPlayerMode::plmPlaying;
            break;
        default:
            break;
        }
    }
    void pause() override {
        calls << QStringLiteral("pause");
        if (mode_ == TPlayerMode::plmPlaying)
            mode_ = TPlayerMode::plmPaused;
    }
    void stop() override {
        calls << QStringLiteral("stop");
        if (mode_ == TPlayerMode::plmPlaying || mode_ == TPlayerMode::plmPaused)
            mode_ = TPlayerMode::plmStopped;
    }
    TPlayerMode mode() const override { return mode_; }
    int64_t playLength() const override { return current_ ? current_->lengthMs : 0; }
    int64_t position() const override { return current_ ? position_ : 0; }
    void setPosition(int64_t ms) override {
        calls << QStringLiteral("setPosition %1").arg(ms);
        if (!current_ || !current_->seekable || ms > current_->lengthMs)
            return;
        position_ = ms;
    }
    bool seekable() const override { return current_ && current_->seekable; }
    void setVolume(int volume) override { volume_ = std::clamp(volume, 0, 255); }
    int volume() const override { return volume_; }
    void setRate(double rate) override {
        calls << QStringLiteral("setRate %1").arg(rate);
        rate_ = rate;
    }
    double rate() const override { return rate_; }
    uint32_t channel() const override { return current_ ? channel_ : 0; }
    int sampleRate() const override { return current_ ? current_->sampleRate : 0; }
    int bitRate() const override { return current_ ? current_->bitRate : 0; }
    QByteArray sampleData(uint32_t, int bytes) override { return samples.left(bytes); }
    void setOnNewFFTData(std::function<void(const TBandOut&)> h) override { onFFT = std::move(h); }
    void setOnPlayEnd(std::function<void()> h) override { onEnd = std::move(h); }
    void setOnOutputChanged(std::function<void(bool)> h) override { onOutput = std::move(h); }

    // The sound output goes away (playback goes on) or comes back.
    void loseOutput(bool lost = true) {
        if (onOutput)
            onOutput(!lost);
    }

    // Plays on by `ms`, raising the band event as the real player does.
    void advance(int64_t ms, const TBandOut& bands = {}) {
        if (mode_ != TPlayerMode::plmPlaying)
            return;
        position_ = std::min(position_ + ms, playLength());
        if (onFFT)
            onFFT(bands);
    }
    // The stream reaches its end.
    void finish() {
        position_ = playLength();
        mode_ = TPlayerMode::plmStopped;
        if (onEnd)
            onEnd();
    }

private:
    std::optional<FakeMedia> current_;
    TPlayerMode mode_ = TPlayerMode::plmStandby;
    int64_t position_ = 0;
    int volume_ = 255;
    double rate_ = 1.0;
    uint32_t channel_ = 0;
};

} // namespace verbalux::fakes
