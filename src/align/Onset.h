#pragma once
// Where a line's speech starts in the recording, from its loudness (c0 of
// each 10-ms frame).

#include <vector>

namespace verbalux::align {

// A level between the recording's pauses and its speech, nearer the pauses:
// the quieter sounds of speech lie above it.
float SpeechLevel(std::vector<float> loudness);

// An onset (in frames) that falls in a pause moves on to where the speech
// starts, if it starts within 0.8 s and before `limit`; else it stays.
double FirstSpeech(const std::vector<float>& loudness, float level, double onset, double limit);

} // namespace verbalux::align
