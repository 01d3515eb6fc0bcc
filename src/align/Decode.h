#pragma once
// The sound of a recording (an audio file or a video's sound track) decoded
// through GStreamer to 16 kHz mono, block by block; nothing but the blocks in
// flight is held in memory.

#include "align/AlignError.h"

#include <QString>

#include <cstddef>
#include <functional>

namespace verbalux::align {

inline constexpr int kDecodeRate = 16000;

// Receives each block of samples (full scale +-1), on a streaming thread.
using SampleSink = std::function<void(const float* samples, size_t count)>;
// Gets the fraction done (0..1, or -1 when the length is unknown) and returns
// false to stop.
using Progress = std::function<bool(double fraction)>;

// Decodes the first sound stream of the file at `path`; video is not decoded.
// Throws AlignError when the file cannot be read or has no sound, and
// Cancelled when progress returned false.
void DecodeRecording(const QString& path, const SampleSink& sink, const Progress& progress);

} // namespace verbalux::align
