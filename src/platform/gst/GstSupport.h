#pragma once
// Pieces shared by the audio player and the video graph: sink descriptions,
// file addresses, and the delivery of bus messages to the GUI thread.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <gst/gst.h>

#include <functional>
#include <memory>

class QObject;

namespace verbalux {

// How bus messages reach the GUI thread.
enum class BusDelivery {
    // A bus watch when Qt runs GLib's main context, otherwise Posted.
    Auto,
    // A bus watch on GLib's default main context.
    Watch,
    // The sync handler posts each wanted message as a queued call.
    Posted,
};

// Makes a sink from a launch description: one element ("autoaudiosink",
// "fakesink sync=true") or a chain, which is wrapped in a bin. Floating
// reference; null when the description does not parse.
GstElement* MakeSinkFromDescription(const QString& description);

// Makes the element sound is played into (floating reference, null on failure).
// Whoever builds a backend chooses it: the sound device for the program, a
// real-time fake sink or a measuring one for tests.
using SinkFactory = std::function<GstElement*()>;
SinkFactory SinkFromDescription(const QString& description);

// The audio output of a pipeline: [16-bit stereo,] tempo, volume, converter,
// [resampler,] sink (the parts in brackets with a tap). It sits right before the sink, after any
// queue, so a volume change is heard at once; the tempo element plays a rate seek's sound at that
// speed without changing its pitch (and passes it through untouched at 1.0). Floating reference;
// `volume` receives a reference to the volume element and, when asked for, `tap` the pad where the
// sound is 16-bit interleaved stereo as it is heard, before the volume applies.
GstElement* MakeAudioOutput(const SinkFactory& makeSink, GstElement** volume,
                            GstPad** tap = nullptr);

// The element an output plays through: the last sink inside it, through
// bins ("pulsesink", "alsasink", or "fakesink" for autoaudiosink when no
// device answered it). Empty when it holds none yet.
QString AudioOutputLeaf(GstElement* output);

// The element a sink made by `makeSink` plays through once ready; empty when
// it cannot be made or made ready.
QString ProbeAudioOutput(const SinkFactory& makeSink);

// The address playbin opens for a path: "cdda://N" for a CD track stub named
// TrackNN.cda, otherwise the file's URI.
QByteArray MediaUri(const QString& path);

// Waits at most timeoutMs for a pending state change; true when the element
// reached its target state (or needs no preroll).
bool WaitForState(GstElement* element, int timeoutMs);

// Keeps a pipeline's bus connected to a GUI-thread handler for as long as it
// lives. Errors and missing-plugin messages are also recorded from whatever
// thread posts them, so a synchronous open that blocks the GUI thread can
// report them. Destroy it only after the pipeline went to the NULL state.
class BusLink {
public:
    using Handler = std::function<void(GstMessage*)>;

    // `wanted` selects the messages given to the handler; `context` is the
    // GUI-thread object that posted messages are delivered through.
    BusLink(GstElement* pipeline, QObject* context, BusDelivery delivery, GstMessageType wanted,
            Handler handler);
    ~BusLink();
    BusLink(const BusLink&) = delete;
    BusLink& operator=(const BusLink&) = delete;

    // The first error posted since the link was made, empty when none.
    QString firstError() const;
    // Descriptions of the missing plugins reported since the link was made.
    QStringList missingPlugins() const;
    BusDelivery delivery() const { return delivery_; }

    struct Core;

private:
    GstBus* bus_ = nullptr;
    BusDelivery delivery_;
    bool watching_ = false;
    std::shared_ptr<Core> core_;
};

} // namespace verbalux
