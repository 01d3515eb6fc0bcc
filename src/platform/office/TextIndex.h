#pragma once
// Word-style character offsets over a Writer text: the UTF-16 position in the
// text as XTextRange::getString() spells it (a paragraph break is one "\n").
//
// The text is read once in segments of a few thousand characters; each
// segment keeps an anchor in the document and its offset. An offset becomes a
// document position by moving a cursor from the nearest anchor (cursor moves
// count code points, so the count comes from the cached text); a position
// becomes an offset by measuring the text from the nearest anchor before it.

#include "platform/office/Uno.h"

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

#include <QString>

#include <cstdint>
#include <vector>

namespace verbalux::office {

class TextIndex {
public:
    void build(const Reference<css::text::XText>& text);
    void clear();
    bool isBuilt() const { return text_.is(); }

    // The whole text as the offsets count it.
    const QString& text() const { return whole_; }
    int32_t length() const { return static_cast<int32_t>(whole_.size()); }

    // A text cursor over [start, end] (offsets clamped to the text).
    Reference<css::text::XTextCursor> cursor(int32_t start, int32_t end);
    // Puts a cursor of this text over [start, end].
    void place(const Reference<css::text::XTextCursor>& cursor, int32_t start, int32_t end);
    // The offset of a collapsed range of this text; throws
    // IllegalArgumentException for a position in another text (a table cell,
    // a header).
    int32_t offsetOf(const Reference<css::text::XTextRange>& position);

    // Code points in whole_[from, to): the cursor moves between the offsets.
    int32_t codePoints(int32_t from, int32_t to) const;

private:
    struct Segment {
        int32_t offset = 0;
        Reference<css::text::XTextRange> anchor;
    };
    size_t segmentAt(int32_t offset) const;
    size_t segmentBefore(const Reference<css::text::XTextRange>& position);
    static void moveRight(const Reference<css::text::XTextCursor>& cursor, int32_t count,
                          bool expand);

    Reference<css::text::XText> text_;
    Reference<css::text::XTextRangeCompare> compare_;
    QString whole_;
    std::vector<Segment> segments_;
    size_t hint_ = 0;
};

} // namespace verbalux::office
