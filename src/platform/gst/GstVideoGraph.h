#pragma once
// The video graph on GStreamer: a playbin whose pictures go through a colour
// balance into an appsink as BGRx frames, handed to the frame sink from the
// streaming thread. Positions in 100-ns units from the first frame.
// As the audio player does, the graph holds a stream of the sound server only
// while it runs or was paused a short while (see GstAudioPlayer.h).

#include "platform/VideoGraph.h"
#include "platform/gst/GstEngineCheck.h"
#include "platform/gst/GstSupport.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <mutex>

namespace verbalux {

class GstVideoGraph : public QObject, public VideoGraph {
public:
    // `audioSink` describes the sound output as a launch line ("autoaudiosink",
    // or "fakesink sync=true" without a device).
    explicit GstVideoGraph(const QString& audioSink = QStringLiteral("autoaudiosink"),
                           BusDelivery delivery = BusDelivery::Auto);
    // The sound output made by `makeSink` for each rendered file.
    explicit GstVideoGraph(SinkFactory makeSink, BusDelivery delivery = BusDelivery::Auto);
    ~GstVideoGraph() override;

    bool active() const override { return active_; }
    void setActive(bool active) override;
    void clearGraph() override;
    bool renderFile(const QString& path) override;

    void run() override;
    void pause() override;
    void stop() override;
    GraphState state() const override { return state_; }

    bool hasSeeking() const override { return graph_ != nullptr; }
    int64_t stopPosition() const override;
    int64_t currentPosition() const override;
    int64_t duration() const override;
    void setPositions(int64_t current) override;

    void setVolume(int volume) override;
    void setRate(double rate) override;
    double rate() const override { return rate_; }
    void setColorControl(const ColorControl& colors) override;
    void setFrameSink(VideoFrameSink* sink) override;
    void setOnGraphComplete(std::function<void()> handler) override;

    // Why the last render failed; empty after a successful one.
    QString lastError() const override { return lastError_; }
    // The linear gain a graph volume 0..10000 plays at.
    static double GainOf(int volume);

    struct Graph;

private:
    void onBusMessage(GstMessage* message);
    void seekNs(int64_t ns);
    void holdGraph();
    void releaseGraph();
    void applyVolume();
    void applyColors();
    void deliverFrame(GstSample* sample);

    EngineCheck check_;
    SinkFactory makeSink_;
    BusDelivery delivery_;
    std::unique_ptr<Graph> graph_;
    // Lets the sound output's stream go after a long pause.
    QTimer releaseTimer_;
    bool active_ = false;
    GraphState state_ = GraphState::Stopped;
    int volume_ = 10000;
    double rate_ = 1.0;
    ColorControl colors_;
    uint32_t generation_ = 0;
    mutable int64_t lastPositionNs_ = 0;
    QString lastError_;
    std::function<void()> onComplete_;

    std::mutex sinkMutex_;
    VideoFrameSink* sink_ = nullptr;
};

} // namespace verbalux
