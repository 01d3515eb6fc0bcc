#pragma once
// Recent 16-bit stereo frames seen by the sample tap, indexed by stream time.
// The tap runs ahead of what is heard, so readers look data up by the position
// being played rather than taking the newest frames. Thread-safe: the tap
// pushes from a streaming thread, the GUI thread reads.

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace verbalux {

class SampleRing {
public:
    explicit SampleRing(size_t capacityFrames = size_t(1) << 18);

    // Forgets every frame (flush, new segment, new stream).
    void reset();
    void setRate(int rate);
    int rate() const;
    // How much of the recording one second of the frames holds, in thousandths
    // (1500 for sound played at 1.5 times its speed); 1000 at start.
    void setScale(int permille);

    // Appends `count` interleaved stereo frames that start at `streamTimeNs`.
    // Frames that do not follow on from the previous ones restart the ring.
    void push(int64_t streamTimeNs, const int16_t* frames, size_t count);

    // Copies `count` frames starting at `streamTimeNs` into `out` (2 values a
    // frame); frames the ring does not hold are silence. Returns how many were held.
    size_t read(int64_t streamTimeNs, int16_t* out, size_t count) const;
    // As read, except that a window running past the newest frame is moved back
    // to end on it: when the decoder falls behind the clock, the newest sound
    // stands in rather than a cut into silence.
    size_t readRecent(int64_t streamTimeNs, int16_t* out, size_t count) const;

private:
    int64_t frameAt(int64_t streamTimeNs) const;
    size_t copy(int64_t first, int16_t* out, size_t count) const;

    mutable std::mutex mutex_;
    std::vector<int16_t> data_;
    size_t capacity_;
    int rate_ = 0;
    int scale_ = 1000;
    int64_t end_ = 0; // stream frame index after the newest frame
    size_t held_ = 0; // frames held, ending at end_
};

} // namespace verbalux
