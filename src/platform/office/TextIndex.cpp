#include "platform/office/TextIndex.h"

#include <algorithm>
#include <limits>

namespace verbalux::office {

namespace {
// Code points per segment: a cursor move from an anchor stays well under a
// millisecond, and a 300-page text needs a few hundred anchors.
constexpr int32_t kSegmentCodePoints = 4096;
} // namespace

void TextIndex::clear() {
    text_.clear();
    compare_.clear();
    whole_.clear();
    segments_.clear();
    hint_ = 0;
}

void TextIndex::build(const Reference<css::text::XText>& text) {
    clear();
    compare_.set(text, UNO_QUERY_THROW);
    const auto cursor = text->createTextCursor();
    cursor->gotoStart(false);
    Reference<css::text::XTextRange> anchor = cursor->getStart();
    int32_t offset = 0;
    for (;;) {
        const bool moved = cursor->goRight(kSegmentCodePoints, true);
        const rtl::OUString part = cursor->getString();
        segments_.push_back({offset, anchor});
        whole_ += toQString(part);
        offset += part.getLength();
        if (!moved || part.isEmpty())
            break;
        cursor->collapseToEnd();
        anchor = cursor->getStart();
    }
    text_ = text;
}

int32_t TextIndex::codePoints(int32_t from, int32_t to) const {
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    int32_t n = 0;
    for (int32_t i = from; i < to; ++i) {
        const QChar c = whole_[i];
        if (c.isLowSurrogate() && i > from && whole_[i - 1].isHighSurrogate())
            continue; // the second half of a pair already counted
        if (c.isHighSurrogate() && i + 1 == to && i + 1 < length() &&
            whole_[i + 1].isLowSurrogate())
            continue; // an offset inside a pair stays before it
        ++n;
    }
    return n;
}

size_t TextIndex::segmentAt(int32_t offset) const {
    const auto it = std::upper_bound(segments_.begin(), segments_.end(), offset,
                                     [](int32_t o, const Segment& s) { return o < s.offset; });
    return it == segments_.begin() ? 0 : static_cast<size_t>(it - segments_.begin() - 1);
}

void TextIndex::moveRight(const Reference<css::text::XTextCursor>& cursor, int32_t count,
                          bool expand) {
    constexpr int32_t step = std::numeric_limits<sal_Int16>::max();
    while (count > 0) {
        const int32_t n = std::min(count, step);
        if (!cursor->goRight(static_cast<sal_Int16>(n), expand))
            break;
        count -= n;
    }
}

Reference<css::text::XTextCursor> TextIndex::cursor(int32_t start, int32_t end) {
    start = std::clamp(start, 0, length());
    const Segment& seg = segments_[segmentAt(start)];
    auto c = text_->createTextCursorByRange(seg.anchor);
    moveRight(c, codePoints(seg.offset, start), false);
    moveRight(c, codePoints(start, std::clamp(end, start, length())), true);
    return c;
}

void TextIndex::place(const Reference<css::text::XTextCursor>& c, int32_t start, int32_t end) {
    start = std::clamp(start, 0, length());
    const Segment& seg = segments_[segmentAt(start)];
    c->gotoRange(seg.anchor, false);
    moveRight(c, codePoints(seg.offset, start), false);
    moveRight(c, codePoints(start, std::clamp(end, start, length())), true);
}

// The last segment whose anchor lies at or before the position; the previous
// answer is tried first, as the selection mostly moves a line at a time.
size_t TextIndex::segmentBefore(const Reference<css::text::XTextRange>& position) {
    const auto atOrBefore = [&](size_t i) {
        return compare_->compareRegionStarts(segments_[i].anchor, position) >= 0;
    };
    const size_t n = segments_.size();
    if (hint_ < n && atOrBefore(hint_) && (hint_ + 1 == n || !atOrBefore(hint_ + 1)))
        return hint_;
    size_t lo = 0, hi = n; // segments_[0] is at the text start
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (atOrBefore(mid))
            lo = mid;
        else
            hi = mid;
    }
    hint_ = lo;
    return lo;
}

int32_t TextIndex::offsetOf(const Reference<css::text::XTextRange>& position) {
    const Segment& seg = segments_[segmentBefore(position)];
    const auto c = text_->createTextCursorByRange(seg.anchor);
    c->gotoRange(position, true);
    return std::min(seg.offset + c->getString().getLength(), length());
}

} // namespace verbalux::office
