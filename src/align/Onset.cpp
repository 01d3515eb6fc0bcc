#include "align/Onset.h"

#include <algorithm>
#include <cstddef>

namespace verbalux::align {

float SpeechLevel(std::vector<float> loudness) {
    if (loudness.empty())
        return 0;
    const auto at = [&](double q) {
        const auto it = loudness.begin() + static_cast<long>(q * double(loudness.size() - 1));
        std::nth_element(loudness.begin(), it, loudness.end());
        return *it;
    };
    const float quiet = at(0.1);
    const float loud = at(0.9);
    return quiet + 0.3f * (loud - quiet);
}

// The time warping may enter a line anywhere in the quiet before it, where
// reverberation and noise match the start of the synthetic speech as well as
// anything.
double FirstSpeech(const std::vector<float>& loudness, float level, double onset, double limit) {
    constexpr size_t kAhead = 80; // frames: 0.8 s
    constexpr size_t kHeld = 3;   // frames loud in a row that make speech
    const auto loud = [&](size_t from) {
        if (from + kHeld > loudness.size())
            return false;
        for (size_t i = from; i < from + kHeld; ++i)
            if (loudness[i] < level)
                return false;
        return true;
    };
    const size_t start = static_cast<size_t>(std::max(0.0, onset));
    if (start >= loudness.size() || loud(start))
        return onset;
    const size_t end = std::min<size_t>(start + kAhead, static_cast<size_t>(std::max(0.0, limit)));
    for (size_t i = start + 1; i < end; ++i)
        if (loud(i))
            return double(i);
    return onset;
}

} // namespace verbalux::align
