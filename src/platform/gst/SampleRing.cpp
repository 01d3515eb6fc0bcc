/*
 * Keeps the most recent 16-bit stereo frames in a fixed ring, addressed by absolute frame numbers
 * derived from stream time scaled by scale_ permille. push maps a buffer's time to a frame number,
 * restarts the ring on a gap, and appends; read and readRecent zero their output and copy whatever
 * part of the asked span is still held. One mutex guards all state, and a change of rate or scale
 * empties the ring because held frame numbers would no longer match.
 */
#include "platform/gst/SampleRing.h"

#include <algorithm>
#include <cstring>

namespace verbalux {

// Two samples per frame, so storage is twice the capacity.
SampleRing::SampleRing(size_t capacityFrames)
    : data_(capacityFrames * 2), capacity_(capacityFrames) {}

void SampleRing::reset() {
    std::lock_guard lock(mutex_);
    held_ = 0;
}

void SampleRing::setRate(int rate) {
    std::lock_guard lock(mutex_);
    if (rate != rate_)
        held_ = 0;
    rate_ = rate;
}

void SampleRing::setScale(int permille) {
    std::lock_guard lock(mutex_);
    permille = std::max(permille, 1);
    if (permille != scale_)
        held_ = 0;
    scale_ = permille;
}

int SampleRing::rate() const {
    std::lock_guard lock(mutex_);
    return rate_;
}

int64_t SampleRing::frameAt(int64_t streamTimeNs) const {
    // Rounded to the nearest frame; 128-bit intermediate keeps long streams exact.
    const __int128 per = __int128(1000000000) * scale_ / 1000;
    return int64_t((__int128(streamTimeNs) * rate_ + per / 2) / per);
}

void SampleRing::push(int64_t streamTimeNs, const int16_t* frames, size_t count) {
    std::lock_guard lock(mutex_);
    if (rate_ <= 0 || streamTimeNs < 0 || count == 0)
        return;
    const int64_t start = frameAt(streamTimeNs);
    // Decoders' timestamps wander by a frame or two; a larger jump is a gap.
    const int64_t tolerance = std::max<int64_t>(rate_ / 200, 2);
    // A buffer within tolerance is appended at end_ regardless of its own timestamp; anything else
    // restarts the ring at start.
    if (held_ == 0 || start > end_ + tolerance || start < end_ - tolerance) {
        held_ = 0;
        end_ = start;
    }
    // Only the last capacity frames of an oversized buffer are kept; end_ skips the dropped ones
    // so frame numbers stay right.
    if (count > capacity_) {
        frames += (count - capacity_) * 2;
        end_ += int64_t(count - capacity_);
        count = capacity_;
    }
    size_t at = size_t(end_ % int64_t(capacity_));
    size_t left = count;
    while (left > 0) {
        const size_t n = std::min(left, capacity_ - at);
        std::memcpy(&data_[at * 2], frames, n * 2 * sizeof(int16_t));
        frames += n * 2;
        left -= n;
        at = (at + n) % capacity_;
    }
    end_ += int64_t(count);
    held_ = std::min(held_ + count, capacity_);
}

size_t SampleRing::read(int64_t streamTimeNs, int16_t* out, size_t count) const {
    // Frames that are not held come out as silence; the return value counts copied frames only.
    std::memset(out, 0, count * 2 * sizeof(int16_t));
    std::lock_guard lock(mutex_);
    if (rate_ <= 0 || held_ == 0 || streamTimeNs < 0)
        return 0;
    return copy(frameAt(streamTimeNs), out, count);
}

size_t SampleRing::readRecent(int64_t streamTimeNs, int16_t* out, size_t count) const {
    std::memset(out, 0, count * 2 * sizeof(int16_t));
    std::lock_guard lock(mutex_);
    if (rate_ <= 0 || held_ == 0 || streamTimeNs < 0)
        return 0;
    // The span is pulled back so it ends no later than the newest frame: with end_ 1000, count 256
    // and a time at frame 1100, frames 744..999 are copied.
    return copy(std::min(frameAt(streamTimeNs), end_ - int64_t(count)), out, count);
}

size_t SampleRing::copy(int64_t first, int16_t* out, size_t count) const {
    // The span is clipped to the held frames; dest is offset so each frame lands where it belongs
    // in out, and the rest stays zero.
    const int64_t from = std::max(first, end_ - int64_t(held_));
    const int64_t to = std::min(first + int64_t(count), end_);
    if (from >= to)
        return 0;
    // At most two runs: up to the end of the storage, then from its start.
    int16_t* dest = out + (from - first) * 2;
    size_t at = size_t(from % int64_t(capacity_));
    size_t left = size_t(to - from);
    while (left > 0) {
        const size_t n = std::min(left, capacity_ - at);
        std::memcpy(dest, &data_[at * 2], n * 2 * sizeof(int16_t));
        dest += n * 2;
        left -= n;
        at = 0;
    }
    return size_t(to - from);
}

} // namespace verbalux
