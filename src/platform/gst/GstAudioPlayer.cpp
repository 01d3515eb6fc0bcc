#include "platform/gst/GstAudioPlayer.h"

#include "platform/gst/SampleRing.h"
#include "platform/gst/SpectrumBands.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

namespace verbalux {

namespace {

constexpr int kOpenTimeoutMs = 5000;
// How often an open that waits for its stream looks whether it has any sound.
constexpr int kOpenPollMs = 20;
constexpr int kSeekTimeoutMs = 2000;
// A pause longer than this lets the sound server's stream go; resuming then
// makes a fresh one.
constexpr int kReleaseAfterPauseMs = 20000;
// How often a player playing silently looks whether the output is back.
constexpr int kOutputProbeMs = 2000;
const char kSilentSink[] = "fakesink sync=true";
// Twenty band events a second: as many pictures of the gauge and the
// counters as the eye tells apart. Each wakes the GUI thread and draws the
// bar, which is most of what playing costs beside decoding.
constexpr int kBandIntervalMs = 50;
// Band events between two position queries.
constexpr int kTicksPerQuery = 4;

uint32_t NextChannel() {
    static uint32_t last = 0;
    if (++last == 0)
        ++last;
    return last;
}

int RoundDiv(int64_t a, int64_t b) {
    return b > 0 ? int((a + b / 2) / b) : 0;
}

} // namespace

// One open stream: its pipeline, the bus link, the tap and what open measured.
struct GstAudioPlayer::Stream {
    GstElement* pipeline = nullptr;
    // The output bin: asked for the position directly, which is far cheaper
    // than asking playbin (that walks every element it holds).
    GstElement* output = nullptr;
    GstElement* volume = nullptr;
    // The decoder's pad that feeds the output; set by the streaming thread
    // before the stream prerolls.
    GstPad* sound = nullptr;
    std::atomic<bool> linked{false};
    std::atomic<bool> allPads{false};
    std::mutex padMutex;
    std::vector<GstElement*> drops; // owned by the pipeline
    std::unique_ptr<BusLink> bus;
    SampleRing ring;
    GstSegment segment; // of the tapped stream; streaming thread only
    QString path;
    // The pipeline is prerolled or playing, and so holds the output's stream;
    // otherwise it waits in READY with none.
    bool held = false;
    // Plays into the silent stand-in because the output went away.
    bool silent = false;
    int64_t lengthNs = 0;
    int rate = 0;
    int kbps = 0;
    bool seekable = false;

    ~Stream() {
        if (pipeline)
            gst_element_set_state(pipeline, GST_STATE_NULL);
        bus.reset();
        if (sound)
            gst_object_unref(sound);
        if (volume)
            gst_object_unref(volume);
        if (output)
            gst_object_unref(output);
        if (pipeline)
            gst_object_unref(pipeline);
    }

    // The first stream of sound feeds the output; any other stream the file
    // holds (a second soundtrack, a picture) is let through unheard, so the
    // demuxer never stops on a stream nobody takes.
    static void onPadAdded(GstElement*, GstPad* pad, gpointer data) {
        auto* s = static_cast<Stream*>(data);
        GstCaps* caps = gst_pad_get_current_caps(pad);
        if (!caps)
            caps = gst_pad_query_caps(pad, nullptr);
        const bool sound =
            caps && !gst_caps_is_empty(caps) &&
            g_str_has_prefix(gst_structure_get_name(gst_caps_get_structure(caps, 0)), "audio/");
        if (caps)
            gst_caps_unref(caps);
        if (sound) {
            // Prerolled again after letting the output go, the decoder makes
            // its pads anew: the first of sound feeds the output again.
            GstPad* in = gst_element_get_static_pad(s->output, "sink");
            const bool ok = !gst_pad_is_linked(in) && gst_pad_link(pad, in) == GST_PAD_LINK_OK;
            gst_object_unref(in);
            if (ok) {
                std::lock_guard lock(s->padMutex);
                if (s->sound)
                    gst_object_unref(s->sound);
                s->sound = GST_PAD(gst_object_ref(pad));
                s->linked = true;
                return;
            }
        }
        GstElement* drop = gst_element_factory_make("fakesink", nullptr);
        if (!drop)
            return;
        g_object_set(drop, "sync", FALSE, "async", FALSE, nullptr);
        gst_bin_add(GST_BIN(s->pipeline), drop);
        GstPad* in = gst_element_get_static_pad(drop, "sink");
        gst_pad_link(pad, in);
        gst_object_unref(in);
        gst_element_sync_state_with_parent(drop);
        std::lock_guard lock(s->padMutex);
        s->drops.push_back(drop);
    }

    // Back in READY the decoder makes its pads anew at the next preroll and
    // leaves the old ones behind: the output lets go of its old one, and the
    // sinks that took the streams nobody hears go.
    void unlinkDecoder() {
        GstPad* in = gst_element_get_static_pad(output, "sink");
        if (GstPad* peer = gst_pad_get_peer(in)) {
            gst_pad_unlink(peer, in);
            gst_object_unref(peer);
        }
        gst_object_unref(in);
        std::vector<GstElement*> gone;
        {
            std::lock_guard lock(padMutex);
            gone.swap(drops);
        }
        for (GstElement* drop : gone) {
            gst_element_set_state(drop, GST_STATE_NULL);
            gst_bin_remove(GST_BIN(pipeline), drop);
        }
    }

    static void onNoMorePads(GstElement*, gpointer data) {
        static_cast<Stream*>(data)->allPads = true;
    }

    // Waits, at most kOpenTimeoutMs, for the stream to preroll; gives up at
    // once when the file turns out to hold no sound at all.
    bool preroll() const {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            switch (gst_element_get_state(pipeline, nullptr, nullptr,
                                          GstClockTime(kOpenPollMs) * GST_MSECOND)) {
            case GST_STATE_CHANGE_SUCCESS:
            case GST_STATE_CHANGE_NO_PREROLL:
                return linked;
            case GST_STATE_CHANGE_FAILURE:
                return false;
            default:
                break;
            }
            if ((allPads && !linked) || !bus->firstError().isEmpty() ||
                waited.elapsed() >= kOpenTimeoutMs)
                return false;
        }
    }

    // Keeps the decoded frames by stream time; forgets them on flush.
    static GstPadProbeReturn onTap(GstPad*, GstPadProbeInfo* info, gpointer data) {
        auto* s = static_cast<Stream*>(data);
        if (info->type & GST_PAD_PROBE_TYPE_BUFFER) {
            GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
            const GstClockTime pts = GST_BUFFER_PTS(buffer);
            if (!GST_CLOCK_TIME_IS_VALID(pts))
                return GST_PAD_PROBE_OK;
            const guint64 t = gst_segment_to_stream_time(&s->segment, GST_FORMAT_TIME, pts);
            if (!GST_CLOCK_TIME_IS_VALID(t))
                return GST_PAD_PROBE_OK;
            GstMapInfo map;
            if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
                s->ring.push(int64_t(t), reinterpret_cast<const int16_t*>(map.data), map.size / 4);
                gst_buffer_unmap(buffer, &map);
            }
            return GST_PAD_PROBE_OK;
        }
        GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
        switch (GST_EVENT_TYPE(event)) {
        case GST_EVENT_CAPS: {
            GstCaps* caps = nullptr;
            gst_event_parse_caps(event, &caps);
            int rate = 0;
            if (caps && gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate", &rate))
                s->ring.setRate(rate);
            break;
        }
        case GST_EVENT_SEGMENT:
            gst_event_copy_segment(event, &s->segment);
            s->ring.reset();
            // Sound played faster or slower holds more or less of the
            // recording per second.
            s->ring.setScale(
                int(std::lround(std::abs(s->segment.rate * s->segment.applied_rate) * 1000)));
            break;
        case GST_EVENT_FLUSH_STOP:
            s->ring.reset();
            break;
        default:
            break;
        }
        return GST_PAD_PROBE_OK;
    }
};

GstAudioPlayer::GstAudioPlayer(const QString& audioSink, BusDelivery delivery)
    : GstAudioPlayer(SinkFromDescription(audioSink), delivery) {}

GstAudioPlayer::GstAudioPlayer(SinkFactory makeSink, BusDelivery delivery)
    : check_(CheckGstEngine()), makeSink_(std::move(makeSink)), delivery_(delivery),
      bands_(std::make_unique<SpectrumBands>()) {
    bandTimer_.setTimerType(Qt::PreciseTimer);
    bandTimer_.setInterval(kBandIntervalMs);
    connect(&bandTimer_, &QTimer::timeout, this, [this] { emitBands(); });
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(kReleaseAfterPauseMs);
    connect(&releaseTimer_, &QTimer::timeout, this, [this] {
        if (mode_ == TPlayerMode::plmPaused)
            releaseOutput();
    });
    outputProbe_.setInterval(kOutputProbeMs);
    connect(&outputProbe_, &QTimer::timeout, this, [this] { lookForOutput(); });
}

GstAudioPlayer::~GstAudioPlayer() {
    close();
}

QString GstAudioPlayer::missingComponents() const {
    return check_.missing.join(QLatin1Char('\n'));
}

bool GstAudioPlayer::open(const QString& path) {
    close();
    lastError_.clear();
    if (!ready()) {
        lastError_ = QStringLiteral("the media engine is not ready");
        return false;
    }
    const QFileInfo info(path);
    if (!MediaUri(path).startsWith("cdda://") && !info.isFile()) {
        lastError_ = QStringLiteral("no such file");
        return false;
    }
    std::unique_ptr<Stream> s = makeStream(path, makeSink_);
    if (!s)
        return false;
    stream_ = std::move(s);
    channel_ = NextChannel();
    mode_ = TPlayerMode::plmReady;
    lastPositionNs_ = 0;
    // What open measured stays; the output's stream is made at Play.
    releaseOutput();
    // Opened without a sound output (the automatic sink fell back to a silent
    // one): it is used as soon as it answers.
    if (AudioOutputLeaf(stream_->output) == QLatin1String("fakesink") &&
        ProbeAudioOutput(makeSink_) != QLatin1String("fakesink")) {
        stream_->silent = true;
        outputProbe_.start();
    }
    return true;
}

// Builds the stream's pipeline with the given output and prerolls it; null,
// with lastError_ set, when it does not open.
std::unique_ptr<GstAudioPlayer::Stream> GstAudioPlayer::makeStream(const QString& path,
                                                                   const SinkFactory& makeSink) {
    const QByteArray uri = MediaUri(path);
    const QFileInfo info(path);
    auto s = std::make_unique<Stream>();
    gst_segment_init(&s->segment, GST_FORMAT_TIME);
    s->path = path;
    // The file's sound decoded straight into the output, in the decoder's
    // own thread: no queue in between, so no second thread wakes for every
    // buffer, and a volume change reaches the very next buffer played.
    s->pipeline = gst_pipeline_new(nullptr);
    GstElement* source = gst_element_factory_make("uridecodebin", nullptr);
    GstPad* tap = nullptr;
    GstElement* sink = MakeAudioOutput(makeSink, &s->volume, &tap);
    if (!s->pipeline || !source || !sink) {
        lastError_ = QStringLiteral("cannot build the pipeline (no audio output)");
        if (tap)
            gst_object_unref(tap);
        for (GstElement* e : {sink, source})
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        if (s->pipeline)
            gst_object_ref_sink(s->pipeline);
        return nullptr;
    }
    gst_object_ref_sink(s->pipeline);
    s->output = GST_ELEMENT(gst_object_ref(sink));
    gst_bin_add_many(GST_BIN(s->pipeline), source, sink, nullptr);
    gst_pad_add_probe(tap,
                      GstPadProbeType(GST_PAD_PROBE_TYPE_BUFFER |
                                      GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM |
                                      GST_PAD_PROBE_TYPE_EVENT_FLUSH),
                      &Stream::onTap, s.get(), nullptr);
    gst_object_unref(tap);
    // Only sound is decoded; a picture stream stays as the file has it.
    GstCaps* raw = gst_caps_from_string("audio/x-raw");
    g_object_set(source, "uri", uri.constData(), "caps", raw, nullptr);
    gst_caps_unref(raw);
    g_signal_connect(source, "pad-added", G_CALLBACK(&Stream::onPadAdded), s.get());
    g_signal_connect(source, "no-more-pads", G_CALLBACK(&Stream::onNoMorePads), s.get());
    g_object_set(s->volume, "volume", volume_ / 255.0, nullptr);

    s->bus = std::make_unique<BusLink>(
        s->pipeline, this, delivery_,
        GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_DURATION_CHANGED),
        [this](GstMessage* m) { onBusMessage(m); });

    // Synchronous open: preroll, bounded.
    const bool ok =
        gst_element_set_state(s->pipeline, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE &&
        s->preroll();
    const QString error = s->bus->firstError();
    if (!ok || !error.isEmpty()) {
        QStringList why;
        if (!error.isEmpty())
            why << error;
        why << s->bus->missingPlugins();
        if (why.isEmpty())
            why << (s->allPads && !s->linked ? QStringLiteral("no audio stream")
                                             : QStringLiteral("timed out"));
        lastError_ = why.join(QStringLiteral("; "));
        return nullptr;
    }
    s->held = true;

    // Sample rate: the decoder's own, before any conversion.
    if (GstCaps* caps = gst_pad_get_current_caps(s->sound)) {
        gst_structure_get_int(gst_caps_get_structure(caps, 0), "rate", &s->rate);
        gst_caps_unref(caps);
    }
    guint tagBitrate = 0;
    gst_pad_sticky_events_foreach(
        s->sound,
        [](GstPad*, GstEvent** event, gpointer data) -> gboolean {
            if (GST_EVENT_TYPE(*event) == GST_EVENT_TAG) {
                GstTagList* tags = nullptr;
                gst_event_parse_tag(*event, &tags);
                auto* bitrate = static_cast<guint*>(data);
                if (*bitrate == 0 && !gst_tag_list_get_uint(tags, GST_TAG_BITRATE, bitrate))
                    gst_tag_list_get_uint(tags, GST_TAG_NOMINAL_BITRATE, bitrate);
            }
            return TRUE;
        },
        &tagBitrate);
    const int64_t bytes = info.isFile() ? info.size() : 0;
    gint64 duration = -1;
    if (gst_element_query_duration(s->pipeline, GST_FORMAT_TIME, &duration) && duration > 0)
        s->lengthNs = duration;
    else if (tagBitrate > 0 && bytes > 0)
        // MPEG audio without a seek header reports its length only once playing.
        s->lengthNs = int64_t(__int128(bytes) * 8 * GST_SECOND / tagBitrate);
    // MPEG audio carries no bit-rate tag at preroll (and a VBR file's first
    // frame says little): the average over the file is what the user expects.
    const QString ext = info.suffix().toLower();
    const bool mpegAudio =
        ext == QLatin1String("mp3") || ext == QLatin1String("mp2") || ext == QLatin1String("mp1");
    const int64_t lengthMs = s->lengthNs / GST_MSECOND;
    if ((mpegAudio || tagBitrate == 0) && bytes > 0 && lengthMs > 0)
        s->kbps = RoundDiv(bytes * 8, lengthMs);
    else
        s->kbps = RoundDiv(tagBitrate, 1000);

    GstQuery* query = gst_query_new_seeking(GST_FORMAT_TIME);
    if (gst_element_query(s->pipeline, query)) {
        gboolean seekable = FALSE;
        gst_query_parse_seeking(query, nullptr, &seekable, nullptr, nullptr);
        s->seekable = seekable;
    }
    gst_query_unref(query);
    return s;
}

void GstAudioPlayer::close() {
    bandTimer_.stop();
    releaseTimer_.stop();
    outputProbe_.stop();
    endPending_ = false;
    stream_.reset();
    mode_ = TPlayerMode::plmStandby;
    channel_ = 0;
    lastPositionNs_ = 0;
}

// Prerolls the pipeline again at the position kept, with a fresh stream of
// the output. A pipeline that no longer prerolls (the output went away
// while it waited) carries on in the silent stand-in.
bool GstAudioPlayer::holdOutput() {
    if (stream_->held)
        return true;
    if (gst_element_set_state(stream_->pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE ||
        !WaitForState(stream_->pipeline, kOpenTimeoutMs)) {
        if (stream_->silent)
            return false;
        // Built again on the silent stand-in (or closed, when even that
        // does not play), then prerolled there.
        switchOutput(false);
        return stream_ && holdOutput();
    }
    stream_->held = true;
    if (lastPositionNs_ > 0 || rate_ != 1.0)
        seekNs(lastPositionNs_);
    return true;
}

// Ends the output's stream; the position stays for the next Play.
void GstAudioPlayer::releaseOutput() {
    releaseTimer_.stop();
    if (!stream_ || !stream_->held)
        return;
    lastPositionNs_ = positionNs();
    gst_element_set_state(stream_->pipeline, GST_STATE_READY);
    stream_->unlinkDecoder();
    stream_->held = false;
    anchorNs_ = -1;
}

void GstAudioPlayer::play() {
    switch (mode_) {
    case TPlayerMode::plmStopped:
        lastPositionNs_ = 0;
        if (stream_->held)
            seekNs(0);
        [[fallthrough]];
    case TPlayerMode::plmReady:
    case TPlayerMode::plmPaused:
        releaseTimer_.stop();
        if (!holdOutput())
            return;
        gst_element_set_state(stream_->pipeline, GST_STATE_PLAYING);
        mode_ = TPlayerMode::plmPlaying;
        anchorNs_ = -1;
        endPending_ = false;
        if (onNewFFTData_)
            bandTimer_.start();
        break;
    case TPlayerMode::plmStandby:
    case TPlayerMode::plmPlaying:
        break;
    }
}

void GstAudioPlayer::halt(TPlayerMode next) {
    bandTimer_.stop();
    lastPositionNs_ = positionNs();
    mode_ = next;
    if (next == TPlayerMode::plmPaused) {
        // Paused keeps the stream prerolled a while: its position and data
        // stay readable and it resumes at once.
        if (stream_->held)
            gst_element_set_state(stream_->pipeline, GST_STATE_PAUSED);
        releaseTimer_.start();
    } else {
        releaseOutput();
    }
}

void GstAudioPlayer::pause() {
    if (mode_ == TPlayerMode::plmPlaying)
        halt(TPlayerMode::plmPaused);
}

void GstAudioPlayer::stop() {
    if (mode_ == TPlayerMode::plmPlaying || mode_ == TPlayerMode::plmPaused)
        halt(TPlayerMode::plmStopped);
}

int64_t GstAudioPlayer::playLength() const {
    return stream_ ? stream_->lengthNs / GST_MSECOND : 0;
}

int64_t GstAudioPlayer::positionNs() const {
    if (!stream_ || !stream_->held)
        return lastPositionNs_;
    if (inBandEvent_)
        return lastPositionNs_;
    gint64 pos = -1;
    if ((gst_element_query_position(stream_->output, GST_FORMAT_TIME, &pos) ||
         gst_element_query_position(stream_->pipeline, GST_FORMAT_TIME, &pos)) &&
        pos >= 0)
        lastPositionNs_ = pos;
    return lastPositionNs_;
}

int64_t GstAudioPlayer::position() const {
    return positionNs() / GST_MSECOND;
}

void GstAudioPlayer::seekNs(int64_t ns) {
    anchorNs_ = -1;
    lastPositionNs_ = ns;
    // A stream without the output's stream seeks when it is prerolled again.
    if (!stream_->held)
        return;
    // Every seek carries the speed, which would otherwise fall back to 1.0.
    gst_element_seek(stream_->pipeline, rate_, GST_FORMAT_TIME,
                     GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), GST_SEEK_TYPE_SET,
                     ns, GST_SEEK_TYPE_NONE, GST_CLOCK_TIME_NONE);
    WaitForState(stream_->pipeline, kSeekTimeoutMs);
}

void GstAudioPlayer::setPosition(int64_t ms) {
    if (!seekable() || ms < 0 || ms > playLength())
        return;
    seekNs(ms * GST_MSECOND);
}

bool GstAudioPlayer::seekable() const {
    return stream_ && stream_->seekable;
}

void GstAudioPlayer::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 255);
    applyVolume();
}

void GstAudioPlayer::setRate(double rate) {
    rate = std::clamp(rate, 0.25, 4.0);
    if (rate == rate_)
        return;
    rate_ = rate;
    // A seek to where the stream is applies the new speed at once.
    if (stream_ && stream_->seekable && mode_ != TPlayerMode::plmStandby)
        seekNs(positionNs());
}

void GstAudioPlayer::applyVolume() {
    if (stream_ && stream_->volume)
        g_object_set(stream_->volume, "volume", volume_ / 255.0, nullptr);
}

int GstAudioPlayer::sampleRate() const {
    return stream_ ? stream_->rate : 0;
}

int GstAudioPlayer::bitRate() const {
    return stream_ ? stream_->kbps : 0;
}

QByteArray GstAudioPlayer::sampleData(uint32_t channel, int bytes) {
    if (!stream_ || channel != channel_ || bytes <= 0)
        return {};
    QByteArray data(bytes, '\0');
    const size_t frames = size_t(bytes) / 4;
    if (frames > 0)
        stream_->ring.read(positionNs(), reinterpret_cast<int16_t*>(data.data()), frames);
    return data;
}

void GstAudioPlayer::setOnNewFFTData(std::function<void(const TBandOut&)> handler) {
    onNewFFTData_ = std::move(handler);
    // The clock runs only while someone listens.
    if (!onNewFFTData_)
        bandTimer_.stop();
    else if (mode_ == TPlayerMode::plmPlaying && !bandTimer_.isActive())
        bandTimer_.start();
}

void GstAudioPlayer::setOnPlayEnd(std::function<void()> handler) {
    onPlayEnd_ = std::move(handler);
}

void GstAudioPlayer::setOnOutputChanged(std::function<void(bool)> handler) {
    onOutputChanged_ = std::move(handler);
}

bool GstAudioPlayer::playsSilently() const {
    return stream_ && stream_->silent;
}

// Builds the stream again on the output (heard) or on the silent stand-in,
// at the position and in the mode it had.
void GstAudioPlayer::switchOutput(bool heard) {
    const TPlayerMode mode = mode_;
    // The output that went away answers no position: the band event's clock
    // has kept it.
    int64_t at = lastPositionNs_;
    if (heard && stream_->held) {
        at = positionNs();
    } else if (!heard && mode == TPlayerMode::plmPlaying && anchorNs_ >= 0) {
        at = anchorNs_ + int64_t(double(anchorClock_.nsecsElapsed()) * rate_);
    }
    if (stream_->lengthNs > 0)
        at = std::min(at, stream_->lengthNs);
    bandTimer_.stop();
    const QString path = stream_->path;
    stream_.reset();
    std::unique_ptr<Stream> s =
        makeStream(path, heard ? makeSink_ : SinkFromDescription(QLatin1String(kSilentSink)));
    if (!s && heard) {
        // The output answered the probe but not the stream: stay silent.
        s = makeStream(path, SinkFromDescription(QLatin1String(kSilentSink)));
        heard = false;
    }
    if (!s) {
        // Not even the stand-in plays: the stream has ended.
        close();
        return;
    }
    stream_ = std::move(s);
    stream_->silent = !heard;
    lastPositionNs_ = at;
    anchorNs_ = -1;
    if (at > 0 || rate_ != 1.0)
        seekNs(at);
    if (mode == TPlayerMode::plmPlaying) {
        gst_element_set_state(stream_->pipeline, GST_STATE_PLAYING);
        if (onNewFFTData_)
            bandTimer_.start();
    } else if (mode == TPlayerMode::plmPaused) {
        releaseTimer_.start();
    } else {
        releaseOutput();
    }
    if (heard)
        outputProbe_.stop();
    else
        outputProbe_.start();
    if (onOutputChanged_)
        onOutputChanged_(heard);
}

void GstAudioPlayer::lookForOutput() {
    if (!stream_ || !stream_->silent) {
        outputProbe_.stop();
        return;
    }
    const QString leaf = ProbeAudioOutput(makeSink_);
    if (!leaf.isEmpty() && leaf != QLatin1String("fakesink"))
        switchOutput(true);
}
int64_t GstAudioPlayer::bandEventPositionNs() {
    if (anchorNs_ < 0 || ++ticksSinceQuery_ >= kTicksPerQuery) {
        anchorNs_ = positionNs();
        anchorClock_.start();
        ticksSinceQuery_ = 0;
        return anchorNs_;
    }
    int64_t ns = anchorNs_ + int64_t(double(anchorClock_.nsecsElapsed()) * rate_);
    if (stream_->lengthNs > 0)
        ns = std::min(ns, stream_->lengthNs);
    lastPositionNs_ = ns;
    return ns;
}

void GstAudioPlayer::emitBands() {
    if (mode_ != TPlayerMode::plmPlaying || !onNewFFTData_)
        return;
    int16_t frames[SpectrumBands::kFrames * 2];
    stream_->ring.readRecent(bandEventPositionNs(), frames, SpectrumBands::kFrames);
    const TBandOut levels = bands_->analyse(frames, stream_->ring.rate());
    inBandEvent_ = true;
    onNewFFTData_(levels);
    inBandEvent_ = false;
}

void GstAudioPlayer::onBusMessage(GstMessage* message) {
    if (!stream_)
        return;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_EOS:
        endOfStream();
        break;
    case GST_MESSAGE_ERROR: {
        // The output going away (the sound server ended) is not the end of
        // the recording: it plays on in silence.
        GstObject* from = GST_MESSAGE_SRC(message);
        if (!stream_->silent && from &&
            (from == GST_OBJECT(stream_->output) ||
             gst_object_has_as_ancestor(from, GST_OBJECT(stream_->output)))) {
            switchOutput(false);
            break;
        }
        // A stream that breaks off while playing has reached its end.
        endOfStream();
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED: {
        gint64 duration = -1;
        if (gst_element_query_duration(stream_->pipeline, GST_FORMAT_TIME, &duration) &&
            duration > 0)
            stream_->lengthNs = duration;
        break;
    }
    default:
        break;
    }
}

void GstAudioPlayer::endOfStream() {
    if (mode_ != TPlayerMode::plmPlaying && mode_ != TPlayerMode::plmPaused)
        return;
    halt(TPlayerMode::plmStopped);
    endPending_ = true;
    // Raised from the event loop rather than from inside the bus handler, so
    // the program may close and reopen the stream in it.
    const uint32_t channel = channel_;
    QMetaObject::invokeMethod(
        this,
        [this, channel] {
            if (!endPending_ || channel != channel_ || mode_ != TPlayerMode::plmStopped ||
                inPlayEnd_)
                return;
            endPending_ = false;
            inPlayEnd_ = true;
            if (onPlayEnd_)
                onPlayEnd_();
            inPlayEnd_ = false;
        },
        Qt::QueuedConnection);
}

} // namespace verbalux
