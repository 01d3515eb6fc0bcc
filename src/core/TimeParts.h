#pragma once
// A time in milliseconds split into hours, minutes, seconds and milliseconds.

#include <cstdint>

namespace verbalux {

struct TimeParts {
    uint32_t Hours = 0;
    uint32_t Minutes = 0;
    uint32_t Seconds = 0;
    uint32_t Milliseconds = 0;
    bool operator==(const TimeParts&) const = default;
};

TimeParts SplitMilliseconds(uint32_t ms);

} // namespace verbalux
