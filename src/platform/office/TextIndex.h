#pragma once
// Word-style character offsets over a Writer document's main text: its body
// with the text of its tables' cells, in reading order, as the body's
// XTextRange::getString() spells it (a paragraph break and the end of a
// table cell are one "\n" each). The offset of a position is the UTF-16
// length of the main text before it. Headers, footers, footnotes and frames
// are not part of it.
//
// The text is read in runs: a stretch of body paragraphs between tables, or
// one cell. Each run is read in segments of a few thousand cursor moves, and
// each segment keeps an anchor in the document and its offset. An offset
// becomes a document position by moving a cursor from the nearest anchor
// before it; a position becomes an offset by measuring the text from the
// nearest anchor before it. Cursor moves count code points, and a field, a
// footnote mark or a picture in the text is one move whatever its text
// spells: such places are found when the index is built and counted apart.

#include "platform/office/Uno.h"

#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>

#include <QString>

#include <cstdint>
#include <map>
#include <vector>

namespace verbalux::office {

class TextIndex {
public:
    // `body` is the document's text; its tables are read when `withTables`.
    void build(const Reference<css::text::XText>& body, bool withTables);
    void clear();
    bool isBuilt() const { return !runs_.empty(); }

    // The whole main text as the offsets count it.
    const QString& text() const { return whole_; }
    int32_t length() const { return static_cast<int32_t>(whole_.size()); }

    // Where [start, end] lies, as a cursor reaches it: in which text, from
    // which anchor, after how many moves and over how many (offsets clamped
    // to the text, the end to the run holding the start: a cell, or the body
    // between tables).
    struct Located {
        Reference<css::text::XText> text;
        Reference<css::text::XTextRange> anchor;
        int32_t skip = 0;
        int32_t length = 0;
        bool inBody = true;
    };
    Located locate(int32_t start, int32_t end) const;
    // A text cursor over [start, end], clamped as by locate().
    Reference<css::text::XTextCursor> cursor(int32_t start, int32_t end);
    // Puts a cursor of the body over [start, end]; false when start lies in a
    // table cell (use cursor()).
    bool place(const Reference<css::text::XTextCursor>& cursor, int32_t start, int32_t end);
    // The main text's parts [from, to) falls into, one per run.
    std::vector<std::pair<int32_t, int32_t>> pieces(int32_t from, int32_t to) const;
    // The offset of a collapsed range of the main text; throws
    // IllegalArgumentException for a position elsewhere (a header, a
    // footnote).
    int32_t offsetOf(const Reference<css::text::XTextRange>& position);

    // Cursor moves between the offsets.
    int32_t moves(int32_t from, int32_t to) const;

    // For a position found in the office's own process (InsideOffice): the
    // body's anchors from the one the last position lay after, `count` of
    // them at most; a position that moved on a little lies after one of them.
    std::vector<Reference<css::text::XTextRange>> anchorsFromLast(size_t count) const;
    // The offset of a position `length` UTF-16 units after the anchor `i` of
    // `given` from anchorsFromLast(); -1 when the position may lie beyond
    // anchors not given.
    int32_t offsetFromLast(size_t i, size_t given, int32_t length);
    bool hasCells() const { return !cellRuns_.empty(); }
    // The offset `length` units into a cell of the main text; -1 for a table
    // outside it.
    int32_t offsetInCell(const QString& table, const QString& cell, int32_t length) const;

private:
    struct Run {
        Reference<css::text::XText> text;
        Reference<css::text::XTextRangeCompare> compare;
        int32_t start = 0;
        int32_t end = 0;
        bool inBody = true; // else a table cell
    };
    // A table cell's run, by the table's and the cell's names.
    static QString cellKey(const QString& table, const QString& cell) {
        return table + QLatin1Char('\x1f') + cell;
    }
    struct Segment {
        int32_t offset = 0;
        Reference<css::text::XTextRange> anchor;
        size_t run = 0;
    };
    // A place where one cursor move spans `length` UTF-16 units of the text
    // (a field's result, none for a picture) other than one code point.
    struct Special {
        int32_t offset = 0;
        int32_t length = 0;
    };

    void walk(const Reference<css::text::XText>& text);
    void addRun(const Reference<css::text::XText>& text,
                const Reference<css::text::XTextRange>& from,
                const Reference<css::text::XTextRange>& to, const QString& cell);
    void findSpecials(const Reference<css::text::XTextRangeCompare>& compare,
                      const Reference<css::text::XTextRange>& from,
                      const Reference<css::text::XTextRange>& to, const QString& part,
                      int32_t offset);
    Reference<css::text::XTextCursor> cursorAt(const Segment& seg) const;
    size_t segmentAt(int32_t offset) const;
    size_t runAt(int32_t offset) const;
    size_t segmentBefore(const std::vector<size_t>& candidates,
                         const Reference<css::text::XTextRangeCompare>& compare,
                         const Reference<css::text::XTextRange>& position);
    int32_t codePoints(int32_t from, int32_t to) const;
    static void moveRight(const Reference<css::text::XTextCursor>& cursor, int32_t count,
                          bool expand);

    Reference<css::text::XText> body_;
    QString whole_;
    std::vector<Run> runs_;
    std::vector<Segment> segments_;
    std::vector<Special> specials_;
    // The body's segments, in document order, and the cells' runs.
    std::vector<size_t> bodySegments_;
    std::map<QString, size_t> cellRuns_;
    size_t hint_ = 0;
};

} // namespace verbalux::office
