#include "platform/gst/GstSupport.h"

#include "media/MediaEngine.h"
#include "platform/gst/GstEngineCheck.h"

#include <QFileInfo>
#include <QObject>
#include <QRegularExpression>

#include <gst/pbutils/missing-plugins.h>

#include <atomic>
#include <mutex>

namespace verbalux {

GstElement* MakeSinkFromDescription(const QString& description) {
    const QByteArray text = description.trimmed().toUtf8();
    GError* error = nullptr;
    GstElement* element = nullptr;
    if (text.contains('!'))
        element = gst_parse_bin_from_description(text.constData(), TRUE, &error);
    else
        element = gst_parse_launch(text.constData(), &error);
    if (error) {
        g_error_free(error);
        if (element)
            gst_object_unref(element);
        return nullptr;
    }
    return element;
}

SinkFactory SinkFromDescription(const QString& description) {
    return [description] { return MakeSinkFromDescription(description); };
}

namespace {

// A sound server's sink writes its stream in pieces of this length: a
// player's size, waking the sink and the server some twenty-five times a
// second instead of a hundred, while pause (a cork) and seeks (a flush) stay
// immediate.
constexpr gint64 kOutputPieceUs = 40000;

void SizeOutputPieces(GstElement* element) {
    GObjectClass* type = G_OBJECT_GET_CLASS(element);
    if (g_object_class_find_property(type, "latency-time") &&
        g_object_class_find_property(type, "buffer-time"))
        g_object_set(element, "latency-time", kOutputPieceUs, nullptr);
}

void OnOutputElementAdded(GstBin*, GstBin*, GstElement* element, gpointer) {
    SizeOutputPieces(element);
}

} // namespace

GstElement* MakeAudioOutput(const SinkFactory& makeSink, GstElement** volume, GstPad** tap) {
    *volume = nullptr;
    if (tap)
        *tap = nullptr;
    GstElement* sink = makeSink ? makeSink() : nullptr;
    // Plays a rate seek's data at its speed with the pitch kept; at 1.0 it
    // passes the buffers through untouched.
    GstElement* tempo = gst_element_factory_make("scaletempo", nullptr);
    GstElement* vol = gst_element_factory_make("volume", "volume");
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    // Whatever rate the device takes (in passthrough when it takes the
    // recording's own); playbin (the video graph, without a tap) has one of
    // its own before the output.
    GstElement* resample = tap ? gst_element_factory_make("audioresample", nullptr) : nullptr;
    GstElement* tapConvert = tap ? gst_element_factory_make("audioconvert", nullptr) : nullptr;
    GstElement* stereo = tap ? gst_element_factory_make("capsfilter", "tap") : nullptr;
    if (!sink || !tempo || !vol || !convert || (tap && (!resample || !tapConvert || !stereo))) {
        for (GstElement* e : {sink, tempo, vol, convert, resample, tapConvert, stereo}) {
            if (e)
                gst_object_unref(gst_object_ref_sink(e));
        }
        return nullptr;
    }
    SizeOutputPieces(sink);
    GstElement* bin = gst_bin_new("output");
    // The automatic sink makes its device's sink when it gets ready.
    g_signal_connect(bin, "deep-element-added", G_CALLBACK(OnOutputElementAdded), nullptr);
    gst_bin_add_many(GST_BIN(bin), tempo, vol, convert, sink, nullptr);
    bool linked = gst_element_link_many(tempo, vol, convert, nullptr);
    GstElement* first = tempo;
    if (!tap) {
        linked = linked && gst_element_link(convert, sink);
    } else {
        // The decoder's sound becomes 16-bit interleaved stereo once, at the
        // head; the tempo element works on that as it is, and the tap after
        // it sees the sound as it is heard.
        GstCaps* caps =
            gst_caps_from_string("audio/x-raw,format=S16LE,layout=interleaved,channels=2");
        g_object_set(stereo, "caps", caps, nullptr);
        gst_caps_unref(caps);
        gst_bin_add_many(GST_BIN(bin), tapConvert, stereo, resample, nullptr);
        linked = linked && gst_element_link_many(tapConvert, stereo, tempo, nullptr) &&
                 gst_element_link_many(convert, resample, sink, nullptr);
        *tap = gst_element_get_static_pad(tempo, "src");
        first = tapConvert;
    }
    if (!linked) {
        if (tap && *tap) {
            gst_object_unref(*tap);
            *tap = nullptr;
        }
        gst_object_unref(gst_object_ref_sink(bin));
        return nullptr;
    }
    GstPad* in = gst_element_get_static_pad(first, "sink");
    gst_element_add_pad(bin, gst_ghost_pad_new("sink", in));
    gst_object_unref(in);
    *volume = GST_ELEMENT(gst_object_ref(vol));
    return bin;
}

QString AudioOutputLeaf(GstElement* output) {
    GstElement* leaf = output;
    while (leaf && GST_IS_BIN(leaf)) {
        GstIterator* it = gst_bin_iterate_sinks(GST_BIN(leaf));
        GValue item = G_VALUE_INIT;
        GstElement* next = nullptr;
        if (gst_iterator_next(it, &item) == GST_ITERATOR_OK)
            next = GST_ELEMENT(g_value_get_object(&item));
        g_value_unset(&item);
        gst_iterator_free(it);
        if (!next)
            return {};
        leaf = next; // still owned by its bin, which `output` keeps alive
    }
    GstElementFactory* f = leaf ? gst_element_get_factory(leaf) : nullptr;
    return f ? QString::fromLatin1(GST_OBJECT_NAME(f)) : QString();
}

QString ProbeAudioOutput(const SinkFactory& makeSink) {
    GstElement* sink = makeSink ? makeSink() : nullptr;
    if (!sink)
        return {};
    gst_object_ref_sink(sink);
    QString name;
    if (gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE)
        name = AudioOutputLeaf(sink);
    gst_element_set_state(sink, GST_STATE_NULL);
    gst_object_unref(sink);
    return name;
}

QByteArray MediaUri(const QString& path) {
    static const QRegularExpression track(QStringLiteral("^track0*(\\d+)\\.cda$"),
                                          QRegularExpression::CaseInsensitiveOption);
    const QFileInfo info(path);
    const QRegularExpressionMatch m = track.match(info.fileName());
    if (m.hasMatch())
        return "cdda://" + m.captured(1).toLatin1();
    return FileUri(info.absoluteFilePath());
}

bool WaitForState(GstElement* element, int timeoutMs) {
    const GstStateChangeReturn r =
        gst_element_get_state(element, nullptr, nullptr, GstClockTime(timeoutMs) * GST_MSECOND);
    return r == GST_STATE_CHANGE_SUCCESS || r == GST_STATE_CHANGE_NO_PREROLL;
}

// Shared between the link, the bus (through the handlers' user data) and the
// queued calls in flight, so whichever goes last frees it.
struct BusLink::Core {
    std::atomic<bool> alive{true};
    QObject* context = nullptr;
    GstMessageType wanted{};
    bool posted = false;
    Handler handler;

    mutable std::mutex mutex;
    QString firstError;
    QStringList missing;

    void record(GstMessage* m) {
        if (GST_MESSAGE_TYPE(m) == GST_MESSAGE_ERROR) {
            GError* error = nullptr;
            gst_message_parse_error(m, &error, nullptr);
            std::lock_guard lock(mutex);
            if (firstError.isEmpty())
                firstError = QString::fromUtf8(error ? error->message : "error");
            if (error)
                g_error_free(error);
        } else if (gst_is_missing_plugin_message(m)) {
            gchar* d = gst_missing_plugin_message_get_description(m);
            std::lock_guard lock(mutex);
            missing << QString::fromUtf8(d ? d : "");
            g_free(d);
        }
    }
};

namespace {

using CoreRef = std::shared_ptr<BusLink::Core>;

void DeleteCoreRef(gpointer data) {
    delete static_cast<CoreRef*>(data);
}

GstBusSyncReply OnSyncMessage(GstBus*, GstMessage* m, gpointer data) {
    const CoreRef& core = *static_cast<CoreRef*>(data);
    core->record(m);
    if (!core->posted)
        return GST_BUS_PASS;
    // A dropped message belongs to this handler: hand it over or release it.
    if (!core->alive || !(GST_MESSAGE_TYPE(m) & core->wanted)) {
        gst_message_unref(m);
        return GST_BUS_DROP;
    }
    std::shared_ptr<GstMessage> owned(m, [](GstMessage* p) { gst_message_unref(p); });
    QMetaObject::invokeMethod(
        core->context,
        [core = core, owned] {
            if (core->alive)
                core->handler(owned.get());
        },
        Qt::QueuedConnection);
    return GST_BUS_DROP;
}

gboolean OnWatchMessage(GstBus*, GstMessage* m, gpointer data) {
    const CoreRef core = *static_cast<CoreRef*>(data);
    if (core->alive && (GST_MESSAGE_TYPE(m) & core->wanted))
        core->handler(m);
    return G_SOURCE_CONTINUE;
}

} // namespace

BusLink::BusLink(GstElement* pipeline, QObject* context, BusDelivery delivery,
                 GstMessageType wanted, Handler handler)
    : delivery_(delivery), core_(std::make_shared<Core>()) {
    if (delivery_ == BusDelivery::Auto)
        delivery_ = QtRunsGlibMainContext() ? BusDelivery::Watch : BusDelivery::Posted;
    core_->context = context;
    core_->wanted = wanted;
    core_->posted = delivery_ == BusDelivery::Posted;
    core_->handler = std::move(handler);
    bus_ = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus_, OnSyncMessage, new CoreRef(core_), DeleteCoreRef);
    if (delivery_ == BusDelivery::Watch)
        watching_ = gst_bus_add_watch_full(bus_, G_PRIORITY_DEFAULT, OnWatchMessage,
                                           new CoreRef(core_), DeleteCoreRef) != 0;
}

BusLink::~BusLink() {
    core_->alive = false;
    if (watching_)
        gst_bus_remove_watch(bus_);
    gst_bus_set_sync_handler(bus_, nullptr, nullptr, nullptr);
    // Whatever is still queued belongs to a pipeline that is going away.
    gst_bus_set_flushing(bus_, TRUE);
    gst_object_unref(bus_);
}

QString BusLink::firstError() const {
    std::lock_guard lock(core_->mutex);
    return core_->firstError;
}

QStringList BusLink::missingPlugins() const {
    std::lock_guard lock(core_->mutex);
    return core_->missing;
}

} // namespace verbalux
