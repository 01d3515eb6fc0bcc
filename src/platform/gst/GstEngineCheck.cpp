#include "platform/gst/GstEngineCheck.h"

#include <gst/gst.h>

namespace verbalux {

namespace {

struct Required {
    const char* factory;
    const char* package;
};

constexpr Required kRequired[] = {
    {"playbin", "gstreamer1.0-plugins-base"},      {"uridecodebin", "gstreamer1.0-plugins-base"},
    {"decodebin", "gstreamer1.0-plugins-base"},    {"typefind", "gstreamer1.0 (core)"},
    {"audioconvert", "gstreamer1.0-plugins-base"}, {"audioresample", "gstreamer1.0-plugins-base"},
    {"volume", "gstreamer1.0-plugins-base"},       {"appsink", "gstreamer1.0-plugins-base"},
    {"fakesink", "gstreamer1.0 (core)"},           {"autoaudiosink", "gstreamer1.0-plugins-good"},
    {"wavparse", "gstreamer1.0-plugins-good"},     {"mpegaudioparse", "gstreamer1.0-plugins-good"},
    {"oggdemux", "gstreamer1.0-plugins-base"},     {"vorbisdec", "gstreamer1.0-plugins-base"},
    {"asfdemux", "gstreamer1.0-plugins-ugly"},     {"avdec_wmav2", "gstreamer1.0-libav"},
    {"avdec_mp3", "gstreamer1.0-libav"},           {"avdec_mp2float", "gstreamer1.0-libav"},
};

} // namespace

EngineCheck CheckGstEngine() {
    EngineCheck result;
    GError* error = nullptr;
    if (!gst_init_check(nullptr, nullptr, &error)) {
        result.missing << QStringLiteral("GStreamer (%1)")
                              .arg(error ? QString::fromUtf8(error->message) : QString());
        if (error)
            g_error_free(error);
        return result;
    }
    for (const Required& r : kRequired) {
        GstElementFactory* f = gst_element_factory_find(r.factory);
        if (!f) {
            result.missing << QStringLiteral("%1 (%2)").arg(QString::fromLatin1(r.factory),
                                                            QString::fromLatin1(r.package));
            continue;
        }
        gst_object_unref(f);
    }
    if (result.missing.isEmpty()) {
        gchar* v = gst_version_string();
        result.version = QString::fromUtf8(v);
        g_free(v);
    }
    return result;
}

} // namespace verbalux
