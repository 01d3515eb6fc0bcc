/*
 * Builds and drives a playbin for one file at a time. renderFile prerolls it to PAUSED to learn
 * its streams, start time and duration, then drops it to READY, so the first picture stays shown
 * while no sound stream is held. run and seeks bring it back through holdGraph. releaseGraph,
 * together with a single-shot timer, returns it to READY after a stop or a long pause, and
 * lastPositionNs_ carries the position across. Frames arrive on the streaming thread through
 * appsink callbacks, are wrapped without copying into QImages, and are passed to the frame sink
 * under sinkMutex_; bus messages reach onBusMessage on the GUI thread.
 */
#include "platform/gst/GstVideoGraph.h"

#include <QFileInfo>
#include <QImage>

#include <gst/app/gstappsink.h>
#include <gst/video/video.h>

#include <algorithm>
#include <cmath>

namespace verbalux {

namespace {

// playbin's "flags": video, audio and deinterlacing; no subtitles, no soft
// volume or colour balance (both are elements of our own).
constexpr guint kPlayVideo = 0x1 | 0x2 | 0x200;
constexpr int kRenderTimeoutMs = 10000;
constexpr int kSeekTimeoutMs = 2000;
// A pause longer than this lets the sound output's stream go.
constexpr int kReleaseAfterPauseMs = 20000;
// renderFile looks up the elements named balance and frames; the appsink is asked for BGRx, which
// deliverFrame shows as QImage::Format_RGB32, and max-buffers=2 bounds how many frames wait in it.
constexpr char kVideoSink[] = "videobalance name=balance ! videoconvert ! "
                              "appsink name=frames caps=video/x-raw,format=BGRx sync=true qos=true "
                              "max-buffers=2 enable-last-sample=false";

// A mapped frame that lives as long as the QImage that shows it.
struct MappedFrame {
    GstVideoFrame frame;
    GstSample* sample;
};

// QImage calls this when its last copy goes: the frame is unmapped before the sample that owns its
// buffer is dropped, then the holder is freed.
void ReleaseFrame(void* data) {
    auto* f = static_cast<MappedFrame*>(data);
    gst_video_frame_unmap(&f->frame);
    gst_sample_unref(f->sample);
    delete f;
}

} // namespace

// One rendered file's pipeline and the references it owns, dropped as a unit by clearGraph.
struct GstVideoGraph::Graph {
    GstElement* pipeline = nullptr;
    GstElement* balance = nullptr;
    GstElement* volume = nullptr;
    std::unique_ptr<BusLink> bus;
    int64_t startNs = 0; // stream time of the first frame (MPEG program streams)
    int64_t durationNs = 0;
    // Starts equal to the duration and follows it only while still equal (see onBusMessage); only
    // stopPosition reads it.
    int64_t stopNs = 0;
    // Prerolled or running, and so holding the sound output's stream;
    // otherwise waiting in READY with none.
    bool held = false;

    // The pipeline reaches NULL before the BusLink is reset, as BusLink requires; the balance and
    // volume references are dropped before the pipeline's own.
    ~Graph() {
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        bus.reset();
        if (balance)
            gst_object_unref(balance);
        if (volume)
            gst_object_unref(volume);
        if (pipeline)
            gst_object_unref(pipeline);
    }
};

GstVideoGraph::GstVideoGraph(const QString& audioSink, BusDelivery delivery)
    : GstVideoGraph(SinkFromDescription(audioSink), delivery) {}

GstVideoGraph::GstVideoGraph(SinkFactory makeSink, BusDelivery delivery)
    : check_(CheckGstEngine()), makeSink_(std::move(makeSink)), delivery_(delivery) {
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(kReleaseAfterPauseMs);
    // A timeout that lands after playback restarted is ignored, so only a paused or stopped graph
    // goes back to READY.
    connect(&releaseTimer_, &QTimer::timeout, this, [this] {
        if (state_ != GraphState::Running)
            releaseGraph();
    });
}

GstVideoGraph::~GstVideoGraph() {
    clearGraph();
}

// Deactivating drops the graph at once; activating builds nothing, which is left to renderFile.
void GstVideoGraph::setActive(bool active) {
    if (!active)
        clearGraph();
    active_ = active;
}

void GstVideoGraph::clearGraph() {
    releaseTimer_.stop();
    graph_.reset();
    // Any end-of-stream call still queued from the old graph carries the old generation and does
    // nothing.
    ++generation_;
    state_ = GraphState::Stopped;
    lastPositionNs_ = 0;
}

bool GstVideoGraph::renderFile(const QString& path) {
    clearGraph();
    active_ = true;
    lastError_.clear();
    if (check_.version.isEmpty()) {
        lastError_ = QStringLiteral("the media engine is not ready");
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        lastError_ = QStringLiteral("no such file");
        return false;
    }
    auto g = std::make_unique<Graph>();
    g->pipeline = gst_element_factory_make("playbin", nullptr);
    GstElement* videoSink = MakeSinkFromDescription(QString::fromLatin1(kVideoSink));
    GstElement* audioSink = MakeAudioOutput(makeSink_, &g->volume);
    // All three elements arrive floating; each non-null one is sunk and unreffed, and g->pipeline
    // is nulled so ~Graph does not touch the freed pipeline.
    if (!g->pipeline || !videoSink || !audioSink) {
        lastError_ = QStringLiteral("cannot build the video pipeline");
        for (GstElement* e : {g->pipeline, videoSink, audioSink}) {
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        }
        g->pipeline = nullptr;
        return false;
    }
    // Sinking makes Graph the pipeline's owner.
    gst_object_ref_sink(g->pipeline);
    g->balance = gst_bin_get_by_name(GST_BIN(videoSink), "balance");
    GstElement* frames = gst_bin_get_by_name(GST_BIN(videoSink), "frames");
    // Both callbacks run on the streaming thread with this as user data: new_preroll delivers the
    // paused picture, new_sample those while playing, and both return OK even when no sample came,
    // so the stream keeps flowing.
    GstAppSinkCallbacks callbacks{};
    callbacks.new_preroll = [](GstAppSink* sink, gpointer self) {
        if (GstSample* s = gst_app_sink_pull_preroll(sink))
            static_cast<GstVideoGraph*>(self)->deliverFrame(s);
        return GST_FLOW_OK;
    };
    callbacks.new_sample = [](GstAppSink* sink, gpointer self) {
        if (GstSample* s = gst_app_sink_pull_sample(sink))
            static_cast<GstVideoGraph*>(self)->deliverFrame(s);
        return GST_FLOW_OK;
    };
    gst_app_sink_set_callbacks(GST_APP_SINK(frames), &callbacks, this, nullptr);
    gst_object_unref(frames);

    const QByteArray uri = MediaUri(path);
    g_object_set(g->pipeline, "uri", uri.constData(), "flags", kPlayVideo, "video-sink", videoSink,
                 "audio-sink", audioSink, "text-sink",
                 gst_element_factory_make("fakesink", nullptr), nullptr);
    // graph_ must be set first, since applyVolume and applyColors do nothing without it.
    graph_ = std::move(g);
    applyVolume();
    applyColors();

    // Only end-of-stream and duration changes reach onBusMessage; BusLink still records errors and
    // missing plugins for the checks below.
    graph_->bus =
        std::make_unique<BusLink>(graph_->pipeline, this, delivery_,
                                  GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_DURATION_CHANGED),
                                  [this](GstMessage* m) { onBusMessage(m); });

    // The preroll blocks the GUI thread for up to kRenderTimeoutMs; stream counts are read only
    // once it succeeded.
    bool ok =
        gst_element_set_state(graph_->pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
        WaitForState(graph_->pipeline, kRenderTimeoutMs);
    gint videoStreams = 0, audioStreams = 0;
    if (ok)
        g_object_get(graph_->pipeline, "n-video", &videoStreams, "n-audio", &audioStreams, nullptr);
    const QString error = graph_->bus->firstError();
    // With one error and one missing plugin, lastError_ is "error; plugin"; with neither, it is
    // "timed out" when the wait failed and "no stream" when it succeeded with zero streams.
    if (!ok || !error.isEmpty() || videoStreams + audioStreams == 0) {
        QStringList why;
        if (!error.isEmpty())
            why << error;
        why << graph_->bus->missingPlugins();
        if (why.isEmpty())
            why << (ok ? QStringLiteral("no stream") : QStringLiteral("timed out"));
        lastError_ = why.join(QStringLiteral("; "));
        clearGraph();
        return false;
    }
    // MPEG program streams count from their first time stamp (half a second
    // in, typically); positions are given from the first frame.
    gint64 start = -1;
    // Queried while paused at the start, so this is the stream's first time stamp; later positions
    // subtract it and seeks add it back.
    if (gst_element_query_position(graph_->pipeline, GST_FORMAT_TIME, &start) && start > 0)
        graph_->startNs = start;
    gint64 duration = -1;
    if (gst_element_query_duration(graph_->pipeline, GST_FORMAT_TIME, &duration) && duration > 0)
        graph_->durationNs = duration;
    graph_->stopNs = graph_->durationNs;
    graph_->held = true;
    state_ = GraphState::Stopped;
    lastPositionNs_ = 0;
    // The first picture stays shown; the sound output's stream is made at Play.
    releaseGraph();
    return true;
}

// Prerolls the graph again at the position kept, with a fresh stream of the
// sound output (and the picture there).
void GstVideoGraph::holdGraph() {
    // seekNs calls this only when not held, and this calls seekNs only after setting held, so the
    // two do not recurse; a graph coming up from READY starts over at the beginning, hence the
    // seek back, which also reapplies a rate other than 1.0.
    if (graph_->held)
        return;
    gst_element_set_state(graph_->pipeline, GST_STATE_PAUSED);
    WaitForState(graph_->pipeline, kRenderTimeoutMs);
    graph_->held = true;
    // The colour balance takes settings made while it waited only now.
    applyColors();
    if (lastPositionNs_ > 0 || rate_ != 1.0)
        seekNs(lastPositionNs_);
}

// Ends the sound output's stream; the position and the picture stay.
void GstVideoGraph::releaseGraph() {
    // currentPosition is called for its side effect: it stores the position in lastPositionNs_
    // while the pipeline can still answer.
    releaseTimer_.stop();
    if (!graph_ || !graph_->held)
        return;
    currentPosition();
    gst_element_set_state(graph_->pipeline, GST_STATE_READY);
    graph_->held = false;
}

void GstVideoGraph::deliverFrame(GstSample* sample) {
    // The mutex is held through presentFrame, so setFrameSink cannot swap the sink mid-delivery;
    // every early return unrefs the sample the callback pulled.
    std::lock_guard lock(sinkMutex_);
    GstVideoInfo info;
    GstCaps* caps = gst_sample_get_caps(sample);
    GstBuffer* buffer = gst_sample_get_buffer(sample);
    if (!sink_ || !caps || !buffer || !gst_video_info_from_caps(&info, caps)) {
        gst_sample_unref(sample);
        return;
    }
    // The holder owns the sample reference; once the image exists, ReleaseFrame frees both, so the
    // mapped memory lives as long as any copy of the image.
    auto* mapped = new MappedFrame{{}, sample};
    if (!gst_video_frame_map(&mapped->frame, &info, buffer, GST_MAP_READ)) {
        gst_sample_unref(sample);
        delete mapped;
        return;
    }
    const QImage image(static_cast<const uchar*>(GST_VIDEO_FRAME_PLANE_DATA(&mapped->frame, 0)),
                       GST_VIDEO_FRAME_WIDTH(&mapped->frame),
                       GST_VIDEO_FRAME_HEIGHT(&mapped->frame),
                       GST_VIDEO_FRAME_PLANE_STRIDE(&mapped->frame, 0), QImage::Format_RGB32,
                       ReleaseFrame, mapped);
    // Pixel aspect ratio, for example 16/15 gives about 1.067; a zero or missing ratio counts as
    // square.
    const double par = info.par_d > 0 && info.par_n > 0 ? double(info.par_n) / info.par_d : 1.0;
    sink_->presentFrame(image, par);
}

void GstVideoGraph::run() {
    if (!graph_)
        return;
    releaseTimer_.stop();
    // A released graph is prerolled and sought back first, so playback resumes at the kept
    // position.
    holdGraph();
    gst_element_set_state(graph_->pipeline, GST_STATE_PLAYING);
    state_ = GraphState::Running;
}

void GstVideoGraph::pause() {
    if (!graph_)
        return;
    // A released graph stays in READY; for a held one, the timer releases it after
    // kReleaseAfterPauseMs.
    if (graph_->held)
        gst_element_set_state(graph_->pipeline, GST_STATE_PAUSED);
    state_ = GraphState::Paused;
    releaseTimer_.start();
}

void GstVideoGraph::stop() {
    if (!graph_)
        return;
    // The position and the picture stay, as a stopped graph keeps them.
    if (graph_->held)
        gst_element_set_state(graph_->pipeline, GST_STATE_PAUSED);
    state_ = GraphState::Stopped;
    // releaseGraph reads the position while paused, then goes to READY.
    releaseGraph();
}

int64_t GstVideoGraph::stopPosition() const {
    // Nanoseconds become 100-ns units: 90 s, which is 90,000,000,000 ns, gives 900,000,000.
    return graph_ ? graph_->stopNs / 100 : 0;
}

int64_t GstVideoGraph::duration() const {
    return graph_ ? graph_->durationNs / 100 : 0;
}

// Only a held graph is queried; a graph in READY answers from lastPositionNs_, which is mutable so
// this const getter can refresh it, and the result is capped at a known duration.
int64_t GstVideoGraph::currentPosition() const {
    if (!graph_)
        return 0;
    gint64 pos = -1;
    if (graph_->held && gst_element_query_position(graph_->pipeline, GST_FORMAT_TIME, &pos) &&
        pos >= 0)
        lastPositionNs_ = std::max<int64_t>(pos - graph_->startNs, 0);
    int64_t ns = lastPositionNs_;
    if (graph_->durationNs > 0)
        ns = std::min(ns, graph_->durationNs);
    return ns / 100;
}

void GstVideoGraph::setPositions(int64_t current) {
    // Negative targets clamp to 0; 100-ns units become nanoseconds.
    if (graph_)
        seekNs(std::max<int64_t>(current, 0) * 100);
}

void GstVideoGraph::seekNs(int64_t ns) {
    // A graph that let its output go prerolls there again, so that the
    // picture follows; it lets go again after a while.
    if (!graph_->held) {
        // Set before holdGraph, so the catch-up seek inside it already goes to the new position.
        lastPositionNs_ = ns;
        holdGraph();
        if (state_ != GraphState::Running)
            releaseTimer_.start();
    }
    // The stop position is left as it is; the speed goes with every seek.
    gst_element_seek(graph_->pipeline, rate_, GST_FORMAT_TIME,
                     GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                     ns + graph_->startNs, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    // Waits up to kSeekTimeoutMs for the flushing seek to preroll again.
    WaitForState(graph_->pipeline, kSeekTimeoutMs);
    lastPositionNs_ = ns;
}

void GstVideoGraph::setRate(double rate) {
    // For example, 8.0 is stored as 4.0, and a second call with 4.0 does nothing; a released graph
    // only stores the rate, which holdGraph reapplies.
    rate = std::clamp(rate, 0.25, 4.0);
    if (rate == rate_)
        return;
    rate_ = rate;
    if (graph_ && graph_->held)
        seekNs(currentPosition() * 100);
}

double GstVideoGraph::GainOf(int volume) {
    // 10000 gives 10^0 = 1.0 and 8000 gives 10^-1 = 0.1; 0 gives exact silence rather than 10^-5.
    volume = std::clamp(volume, 0, 10000);
    // Attenuation of (volume - 10000) / 100 dB; nothing at all at 0.
    return volume == 0 ? 0.0 : std::pow(10.0, (volume - 10000) / 2000.0);
}

void GstVideoGraph::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 10000);
    applyVolume();
}

void GstVideoGraph::applyVolume() {
    if (graph_ && graph_->volume)
        g_object_set(graph_->volume, "volume", GainOf(volume_), nullptr);
}

void GstVideoGraph::setColorControl(const ColorControl& colors) {
    colors_ = colors;
    applyColors();
}

void GstVideoGraph::applyColors() {
    if (!graph_ || !graph_->balance)
        return;
    // Overlay ranges: brightness 0..10000 (neutral 750), contrast and
    // saturation 0..20000 (neutral 10000), hue -180..180 degrees.
    double brightness = 0.0, contrast = 1.0, hue = 0.0, saturation = 1.0;
    // A disabled control leaves neutral values; brightness is piecewise, so 750 gives 0, 10000
    // gives 1, 0 gives -1 and 5375 gives 0.5, while contrast 10000 gives 1.0 and hue 90 gives 0.5.
    if (colors_.enabled) {
        const int b = std::clamp(colors_.brightness, 0, 10000);
        brightness = b >= 750 ? (b - 750) / 9250.0 : (b - 750) / 750.0;
        contrast = std::clamp(colors_.contrast, 0, 20000) / 10000.0;
        hue = std::clamp(colors_.hue, -180, 180) / 180.0;
        saturation = std::clamp(colors_.saturation, 0, 20000) / 10000.0;
    }
    g_object_set(graph_->balance, "brightness", brightness, "contrast", contrast, "hue", hue,
                 "saturation", saturation, nullptr);
}

void GstVideoGraph::setFrameSink(VideoFrameSink* sink) {
    // Because deliverFrame takes the same mutex, no frame reaches the previous sink once this
    // returns.
    std::lock_guard lock(sinkMutex_);
    sink_ = sink;
}

void GstVideoGraph::setOnGraphComplete(std::function<void()> handler) {
    onComplete_ = std::move(handler);
}

// Messages that arrive after the graph was cleared are ignored.
void GstVideoGraph::onBusMessage(GstMessage* message) {
    if (!graph_)
        return;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS: {
        // Raised from the event loop, so the handler may stop or clear the graph.
        const uint32_t generation = generation_;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation == generation_ && onComplete_)
                    onComplete_();
            },
            Qt::QueuedConnection);
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED: {
        gint64 duration = -1;
        if (gst_element_query_duration(graph_->pipeline, GST_FORMAT_TIME, &duration) &&
            duration > 0) {
            // A stop position still at the old duration follows the new one; a different one is
            // kept.
            if (graph_->stopNs == graph_->durationNs)
                graph_->stopNs = duration;
            graph_->durationNs = duration;
        }
        break;
    }
    default:
        break;
    }
}

} // namespace verbalux
