#pragma once
// The media engine's helpers that the player, the aligner and the file tool
// share: starting the engine, a file's address, and what a recording holds.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace verbalux {

// Starts the media engine once per process; empty when it runs, otherwise the
// engine's own reason.
QString StartMediaEngine();

// The engine's address (file:// URI) of a local file, from its absolute path.
QByteArray FileUri(const QString& path);

struct RecordingFacts {
    uint32_t sampleRate = 0; // of the first audio stream; 0 when unknown
    int64_t lengthMs = 0;    // 0 when unknown
};

// The recording's length and first audio stream's sample rate as the engine
// finds them; zeros when it cannot tell.
RecordingFacts ProbeRecording(const QString& path);

} // namespace verbalux
