#pragma once
// A position or a length in a recording. The audio player and the slider
// count milliseconds, the video graph 100-nanosecond units; the conversions
// between them are made here and nowhere else.

#include <cstdint>

namespace verbalux {

class MediaTime {
public:
    // 100-ns units in a millisecond and in a second.
    static constexpr int64_t kUnitsPerMs = 10000;
    static constexpr int64_t kUnitsPerSecond = 1000 * kUnitsPerMs;

    constexpr MediaTime() = default;
    static constexpr MediaTime fromUnits(int64_t units) { return MediaTime(units); }
    static constexpr MediaTime fromMs(int64_t ms) { return MediaTime(ms * kUnitsPerMs); }
    static constexpr MediaTime fromSeconds(int64_t seconds) {
        return MediaTime(seconds * kUnitsPerSecond);
    }

    // The graph's 100-ns units.
    constexpr int64_t units() const { return units_; }
    // Whole milliseconds, truncated towards zero.
    constexpr int64_t ms() const { return units_ / kUnitsPerMs; }
    constexpr double seconds() const { return double(units_) / double(kUnitsPerSecond); }

    friend constexpr bool operator==(MediaTime, MediaTime) = default;

private:
    constexpr explicit MediaTime(int64_t units) : units_(units) {}
    int64_t units_ = 0;
};

} // namespace verbalux
