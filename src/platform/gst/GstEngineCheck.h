#pragma once
// Whether GStreamer and the elements the player needs are present.

#include <QString>
#include <QStringList>

namespace verbalux {

struct EngineCheck {
    // GStreamer's version text; empty when GStreamer or a required element is missing.
    QString version;
    // Missing required elements, each with the package that brings it.
    QStringList missing;
    // Missing optional elements (video, mp1, CD tracks): only those formats fail to open.
    QStringList optionalMissing;
};

// Initialises GStreamer once and checks the elements; the result is computed
// on the first call and reused afterwards.
const EngineCheck& CheckGstEngine();

// Whether the current thread's Qt event loop also runs GLib's default main
// context, so that bus watches are dispatched by it.
bool QtRunsGlibMainContext();

// The element an audio sink description ends up playing through: for
// autoaudiosink the device sink it picked ("pulsesink", "alsasink", or
// "fakesink" when no device answered). Empty when the sink cannot be made.
QString ProbeAudioOutput(const QString& sinkDescription);

} // namespace verbalux
