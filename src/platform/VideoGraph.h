#pragma once
// The video graph: renders one file, plays it, positions in 100-ns units.
// Events are delivered on the GUI thread.

#include <QString>

#include <cstdint>
#include <functional>

class QImage;

namespace verbalux {

enum class GraphState { Stopped, Paused, Running };

// Where the graph's frames go; presentFrame may be called from any thread.
class VideoFrameSink {
public:
    virtual ~VideoFrameSink() = default;
    virtual void presentFrame(const QImage& frame, double pixelAspectRatio) = 0;
};

struct ColorControl {
    int brightness = 750;
    int contrast = 10000;
    int hue = 0;
    int saturation = 10000;
    int sharpness = 5;
    int gamma = 1;
    bool enabled = true;
};

class VideoGraph {
public:
    virtual ~VideoGraph() = default;

    virtual bool active() const = 0;
    virtual void setActive(bool active) = 0;
    // Stops the graph and removes what it rendered.
    virtual void clearGraph() = 0;
    // Builds the graph for a file; false when it cannot be rendered.
    virtual bool renderFile(const QString& path) = 0;
    // Why the last render failed, in the engine's words; empty after a success.
    virtual QString lastError() const { return {}; }

    virtual void run() = 0;
    virtual void pause() = 0;
    // Stops without changing the position.
    virtual void stop() = 0;
    virtual GraphState state() const = 0;

    // Whether positions can be read and set (a rendered file).
    virtual bool hasSeeking() const = 0;
    virtual int64_t stopPosition() const = 0;    // 100 ns; the length after rendering
    virtual int64_t currentPosition() const = 0; // 100 ns
    virtual int64_t duration() const = 0;        // 100 ns
    // Absolute current position; the stop position is left unchanged.
    virtual void setPositions(int64_t current) = 0;

    // 0..10000, turned into a logarithmic attenuation (0 silent, 10000 full).
    virtual void setVolume(int volume) = 0;
    // Playback speed, 1.0 normal, with the pitch kept; kept across renders.
    // Positions stay in the recording's own time.
    virtual void setRate(double rate) = 0;
    virtual double rate() const = 0;
    virtual void setColorControl(const ColorControl& colors) = 0;
    virtual void setFrameSink(VideoFrameSink* sink) = 0;

    // Every stream of the graph has reached its end.
    virtual void setOnGraphComplete(std::function<void()> handler) = 0;
};

} // namespace verbalux
