/*
 * Starts GStreamer once and checks that each element factory the player needs is registered,
 * reporting each missing one with the package that brings it. A missing required element leaves
 * the version empty, which the player's ready() reads as not ready. It also tells whether Qt's
 * dispatcher runs GLib's main context, and probes the device sink a description resolves to.
 */
#include "platform/gst/GstEngineCheck.h"

#include "media/MediaEngine.h"
#include "platform/gst/GstSupport.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <gst/gst.h>

namespace verbalux {

namespace {

// One row of the check: the factory alternatives, and the package named in the report when none of
// them is found.
struct Element {
    // One factory name, or several alternatives separated by '|'.
    const char* factories;
    const char* package;
};

constexpr Element kRequired[] = {
    {"playbin", "gstreamer1.0-plugins-base"},
    {"uridecodebin", "gstreamer1.0-plugins-base"},
    {"decodebin", "gstreamer1.0-plugins-base"},
    {"typefind", "gstreamer1.0 (core)"},
    {"audioconvert", "gstreamer1.0-plugins-base"},
    {"audioresample", "gstreamer1.0-plugins-base"},
    {"volume", "gstreamer1.0-plugins-base"},
    {"scaletempo", "gstreamer1.0-plugins-good"},
    {"appsink", "gstreamer1.0-plugins-base"},
    {"fakesink", "gstreamer1.0 (core)"},
    {"autoaudiosink", "gstreamer1.0-plugins-good"},
    {"wavparse", "gstreamer1.0-plugins-good"},
    {"mpegaudioparse", "gstreamer1.0-plugins-good"},
    {"avdec_mp3|mpg123audiodec", "gstreamer1.0-libav"},
    {"avdec_mp2float|mpg123audiodec", "gstreamer1.0-libav"},
    {"oggdemux", "gstreamer1.0-plugins-base"},
    {"vorbisdec", "gstreamer1.0-plugins-base"},
    {"asfdemux", "gstreamer1.0-plugins-ugly"},
    {"avdec_wmav2", "gstreamer1.0-libav"},
};

// Without these only some formats fail to open.
constexpr Element kOptional[] = {
    {"avdec_mp1float", "gstreamer1.0-libav"},
    {"cdparanoiasrc", "gstreamer1.0-plugins-base"},
    {"videoconvert", "gstreamer1.0-plugins-base"},
    {"videobalance", "gstreamer1.0-plugins-good"},
    {"avidemux", "gstreamer1.0-plugins-good"},
    {"mpegpsdemux", "gstreamer1.0-plugins-bad"},
    {"avdec_mpeg4", "gstreamer1.0-libav"},
    {"avdec_wmv2", "gstreamer1.0-libav"},
    {"mpeg2dec|avdec_mpeg2video", "gstreamer1.0-plugins-ugly"},
    {"a52dec|avdec_ac3", "gstreamer1.0-plugins-ugly"},
};

// True as soon as one alternative is registered; e.g. "avdec_mp3|mpg123audiodec" passes with only
// mpg123audiodec present. The found factory is unreferenced at once because only its presence
// counts.
bool AnyFactoryPresent(const char* alternatives) {
    const QStringList names = QString::fromLatin1(alternatives).split(QLatin1Char('|'));
    for (const QString& name : names) {
        GstElementFactory* f = gst_element_factory_find(name.toLatin1().constData());
        if (f) {
            gst_object_unref(f);
            return true;
        }
    }
    return false;
}

// Lists each row with no factory present as "factories (package)", in table order; an empty list
// means every row was found.
template <size_t N> QStringList MissingOf(const Element (&elements)[N]) {
    QStringList missing;
    for (const Element& e : elements) {
        if (!AnyFactoryPresent(e.factories))
            missing << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(e.factories),
                                                     QString::fromLatin1(e.package));
    }
    return missing;
}

EngineCheck RunCheck() {
    EngineCheck result;
    // If the engine fails to start, its reason is the only entry and no element is looked up.
    if (const QString why = StartMediaEngine(); !why.isEmpty()) {
        result.missing << QStringLiteral("GStreamer (%1)").arg(why);
        return result;
    }
    result.missing = MissingOf(kRequired);
    result.optionalMissing = MissingOf(kOptional);
    // The version is filled only when every required element is present, so an empty version marks
    // the engine unusable.
    if (result.missing.isEmpty()) {
        gchar* v = gst_version_string();
        result.version = QString::fromUtf8(v);
        g_free(v);
    }
    return result;
}

} // namespace

const EngineCheck& CheckGstEngine() {
    // A function-local static: RunCheck runs once on the first call, and later calls return that
    // same result.
    static const EngineCheck check = RunCheck();
    return check;
}

bool QtRunsGlibMainContext() {
    QAbstractEventDispatcher* d = QAbstractEventDispatcher::instance(QThread::currentThread());
    // Without a dispatcher on this thread the answer is false.
    return d && d->inherits("QEventDispatcherGlib");
}

QString ProbeAudioOutput(const QString& sinkDescription) {
    // Called only to start GStreamer; if that failed, no sink can be made and the name is empty.
    CheckGstEngine();
    if (!gst_is_initialized())
        return {};
    return ProbeAudioOutput(SinkFromDescription(sinkDescription));
}

} // namespace verbalux
