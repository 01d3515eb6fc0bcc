#include "platform/office/TextIndex.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XEnumeration.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/text/XTextTable.hpp>

#include <algorithm>
#include <limits>

namespace verbalux::office {

namespace {

// Cursor moves per segment: a cursor move from an anchor stays well under a
// millisecond, and a 300-page text needs a few hundred anchors.
constexpr int32_t kSegmentMoves = 4096;

int32_t codePointsOf(const QString& s) {
    int32_t n = 0;
    for (qsizetype i = 0; i < s.size(); ++i)
        if (!(s[i].isLowSurrogate() && i > 0 && s[i - 1].isHighSurrogate()))
            ++n;
    return n;
}

} // namespace

void TextIndex::clear() {
    body_.clear();
    whole_.clear();
    runs_.clear();
    segments_.clear();
    specials_.clear();
    bodySegments_.clear();
    cellRuns_.clear();
    hint_ = 0;
}

void TextIndex::build(const Reference<css::text::XText>& body, bool withTables) {
    clear();
    body_ = body;
    if (withTables) {
        walk(body);
        // The body's last paragraph break ends the document: not counted.
        if (whole_.endsWith(QLatin1Char('\n')))
            whole_.chop(1);
        if (!runs_.empty())
            runs_.back().end = std::min(runs_.back().end, length());
    }
    // The whole body as one run: it ends where the text does.
    if (runs_.empty())
        addRun(body, body->getStart(), {}, {});
}

// The body (or a cell) in reading order: stretches of paragraphs, and each
// table's cells row by row.
void TextIndex::walk(const Reference<css::text::XText>& text) {
    const auto elements =
        Reference<css::container::XEnumerationAccess>(text, UNO_QUERY_THROW)->createEnumeration();
    Reference<css::text::XTextRange> first, last;
    const auto endStretch = [&] {
        if (!first.is())
            return;
        addRun(text, first->getStart(), last->getEnd(), {});
        whole_ += QLatin1Char('\n');
        first.clear();
    };
    while (elements->hasMoreElements()) {
        const css::uno::Any element = elements->nextElement();
        if (const Reference<css::text::XTextTable> table{element, UNO_QUERY}; table.is()) {
            endStretch();
            // Row by row, each cell's text and its end.
            const QString tableName =
                toQString(Reference<css::container::XNamed>(table, UNO_QUERY_THROW)->getName());
            for (const rtl::OUString& name : table->getCellNames()) {
                const Reference<css::text::XText> cell(table->getCellByName(name), UNO_QUERY_THROW);
                addRun(cell, cell->getStart(), cell->getEnd(), cellKey(tableName, toQString(name)));
                whole_ += QLatin1Char('\n');
            }
            continue;
        }
        const Reference<css::text::XTextRange> paragraph(element, UNO_QUERY);
        if (!paragraph.is())
            continue;
        if (!first.is())
            first = paragraph;
        last = paragraph;
    }
    endStretch();
}

void TextIndex::addRun(const Reference<css::text::XText>& text,
                       const Reference<css::text::XTextRange>& from,
                       const Reference<css::text::XTextRange>& to, const QString& cell) {
    const size_t index = runs_.size();
    const bool inBody = cell.isEmpty();
    Run run;
    run.text = text;
    run.inBody = inBody;
    if (!inBody)
        cellRuns_[cell] = index;
    run.compare.set(text, UNO_QUERY_THROW);
    run.start = length();
    runs_.push_back(run);
    if (!inBody) {
        // A cell, read whole: its cursor would walk on out of it (nor does
        // the cell compare its own ranges).
        const QString part = toQString(text->getString());
        const int32_t offset = length();
        segments_.push_back({offset, from, index});
        whole_ += part;
        findSpecials(nullptr, from, to, part, offset);
        runs_[index].end = length();
        return;
    }
    const auto cursor = text->createTextCursorByRange(from);
    cursor->collapseToStart();
    for (;;) {
        const Reference<css::text::XTextRange> anchor = cursor->getStart();
        const bool moved = cursor->goRight(kSegmentMoves, true);
        bool last = !moved;
        // Past the run's end (a table follows): up to it only. A run with no
        // end given ends with its text, which no cursor passes.
        if (to.is() && run.compare->compareRegionEnds(
                           Reference<css::text::XTextRange>(cursor.get()), to) < 0) {
            cursor->gotoRange(anchor, false);
            cursor->gotoRange(to, true);
            last = true;
        }
        const QString part = toQString(cursor->getString());
        const int32_t offset = length();
        segments_.push_back({offset, anchor, index});
        bodySegments_.push_back(segments_.size() - 1);
        whole_ += part;
        if (last || codePointsOf(part) != kSegmentMoves)
            findSpecials(run.compare, anchor, cursor->getEnd(), part, offset);
        if (last || part.isEmpty())
            break;
        cursor->collapseToEnd();
    }
    runs_[index].end = length();
}

// Walks [from, to] (whose text is `part`, starting at `offset`) in steps of
// as many moves as code points, halving a step whose text does not match its
// moves, and notes each single move that is not one code point.
void TextIndex::findSpecials(const Reference<css::text::XTextRangeCompare>& compare,
                             const Reference<css::text::XTextRange>& from,
                             const Reference<css::text::XTextRange>& to, const QString& part,
                             int32_t offset) {
    // A cell's cursor goes back by a new cursor: it refuses gotoRange to a
    // place of its own cell.
    const Run& run = runs_.back();
    auto cursor = run.text->createTextCursorByRange(from);
    cursor->collapseToStart();
    int32_t at = 0; // in part
    int32_t step = codePointsOf(part);
    for (int guard = 0; guard < 100000; ++guard) {
        // At the end (a cell's end by its text: it does not compare).
        if (compare.is() ? compare->compareRegionStarts(
                               Reference<css::text::XTextRange>(cursor.get()), to) <= 0
                         : at >= part.size())
            return;
        const int32_t rest = codePointsOf(part.mid(at));
        step = std::clamp(step, 1, std::max(1, rest));
        const Reference<css::text::XTextRange> here = cursor->getStart();
        step = std::min<int32_t>(step, std::numeric_limits<sal_Int16>::max());
        const bool all = cursor->goRight(static_cast<sal_Int16>(step), true);
        if (cursor->isCollapsed())
            return; // the text ends here
        const QString piece = toQString(cursor->getString());
        if (!all || codePointsOf(piece) != step) {
            if (step > 1) {
                step /= 2;
                cursor = run.text->createTextCursorByRange(here);
                continue;
            }
            // One move over a field's result, a footnote's mark, a picture.
            specials_.push_back({offset + at, static_cast<int32_t>(piece.size())});
        }
        at += static_cast<int32_t>(piece.size());
        cursor->collapseToEnd();
        step *= 2;
    }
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

int32_t TextIndex::moves(int32_t from, int32_t to) const {
    int32_t n = codePoints(from, to);
    auto it = std::lower_bound(specials_.begin(), specials_.end(), from,
                               [](const Special& s, int32_t o) { return s.offset < o; });
    for (; it != specials_.end() && it->offset < to; ++it)
        n += 1 - codePoints(it->offset, std::min(to, it->offset + it->length));
    return n;
}

size_t TextIndex::segmentAt(int32_t offset) const {
    const auto it = std::upper_bound(segments_.begin(), segments_.end(), offset,
                                     [](int32_t o, const Segment& s) { return o < s.offset; });
    return it == segments_.begin() ? 0 : static_cast<size_t>(it - segments_.begin() - 1);
}

size_t TextIndex::runAt(int32_t offset) const {
    const auto it = std::upper_bound(runs_.begin(), runs_.end(), offset,
                                     [](int32_t o, const Run& r) { return o < r.start; });
    return it == runs_.begin() ? 0 : static_cast<size_t>(it - runs_.begin() - 1);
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

TextIndex::Located TextIndex::locate(int32_t start, int32_t end) const {
    start = std::clamp(start, 0, length());
    const Run& run = runs_[runAt(start)];
    start = std::min(start, run.end);
    end = std::clamp(end, start, run.end);
    const Segment& seg = segments_[segmentAt(start)];
    return {run.text, seg.anchor, moves(seg.offset, start), moves(start, end), run.inBody};
}

Reference<css::text::XTextCursor> TextIndex::cursor(int32_t start, int32_t end) {
    const Located at = locate(start, end);
    auto c = at.text->createTextCursorByRange(at.anchor);
    moveRight(c, at.skip, false);
    moveRight(c, at.length, true);
    return c;
}

bool TextIndex::place(const Reference<css::text::XTextCursor>& c, int32_t start, int32_t end) {
    const Located at = locate(start, end);
    if (!at.inBody)
        return false;
    c->gotoRange(at.anchor, false);
    moveRight(c, at.skip, false);
    moveRight(c, at.length, true);
    return true;
}

std::vector<std::pair<int32_t, int32_t>> TextIndex::pieces(int32_t from, int32_t to) const {
    std::vector<std::pair<int32_t, int32_t>> out;
    from = std::clamp(from, 0, length());
    to = std::clamp(to, from, length());
    for (size_t r = runAt(from); r < runs_.size() && runs_[r].start <= to; ++r) {
        const int32_t a = std::max(from, runs_[r].start);
        const int32_t b = std::min(to, runs_[r].end);
        if (b > a || (from == to && a == b))
            out.emplace_back(a, b);
        if (from == to)
            break;
    }
    return out;
}

// The last of the candidate segments whose anchor lies at or before the
// position; the previous answer is tried first, as the selection mostly
// moves a line at a time.
size_t TextIndex::segmentBefore(const std::vector<size_t>& candidates,
                                const Reference<css::text::XTextRangeCompare>& compare,
                                const Reference<css::text::XTextRange>& position) {
    const auto atOrBefore = [&](size_t i) {
        return compare->compareRegionStarts(segments_[candidates[i]].anchor, position) >= 0;
    };
    const size_t n = candidates.size();
    if (hint_ < n && atOrBefore(hint_) && (hint_ + 1 == n || !atOrBefore(hint_ + 1)))
        return candidates[hint_];
    size_t lo = 0, hi = n;
    if (!atOrBefore(0))
        throw css::lang::IllegalArgumentException();
    while (hi - lo > 1) {
        const size_t mid = lo + (hi - lo) / 2;
        if (atOrBefore(mid))
            lo = mid;
        else
            hi = mid;
    }
    hint_ = lo;
    return candidates[lo];
}

std::vector<Reference<css::text::XTextRange>> TextIndex::anchorsFromLast(size_t count) const {
    std::vector<Reference<css::text::XTextRange>> anchors;
    for (size_t i = hint_; i < bodySegments_.size() && anchors.size() < count; ++i)
        anchors.push_back(segments_[bodySegments_[i]].anchor);
    return anchors;
}

int32_t TextIndex::offsetFromLast(size_t i, size_t given, int32_t length) {
    const size_t at = hint_ + i;
    if (i >= given || at >= bodySegments_.size() ||
        (i + 1 == given && at + 1 < bodySegments_.size()))
        return -1;
    hint_ = at;
    const Segment& seg = segments_[bodySegments_[at]];
    return std::min(seg.offset + length, runs_[seg.run].end);
}

int32_t TextIndex::offsetInCell(const QString& table, const QString& cell, int32_t length) const {
    const auto it = cellRuns_.find(cellKey(table, cell));
    if (it == cellRuns_.end())
        return -1;
    const Run& run = runs_[it->second];
    return std::min(run.start + length, run.end);
}

int32_t TextIndex::offsetOf(const Reference<css::text::XTextRange>& position) {
    if (!cellRuns_.empty()) {
        // In a table cell: its run, found by the table's and the cell's
        // names, and the text measured from the cell's start (a cell neither
        // compares its own ranges nor moves a cursor to them).
        const Reference<css::beans::XPropertySet> props(position, UNO_QUERY_THROW);
        const Reference<css::beans::XPropertySet> cell(props->getPropertyValue(ascii("Cell")),
                                                       UNO_QUERY);
        if (cell.is()) {
            rtl::OUString cellName;
            cell->getPropertyValue(ascii("CellName")) >>= cellName;
            const Reference<css::container::XNamed> table(
                props->getPropertyValue(ascii("TextTable")), UNO_QUERY_THROW);
            const QString tableName = toQString(table->getName());
            if (!cellRuns_.count(cellKey(tableName, toQString(cellName))))
                throw css::lang::IllegalArgumentException(); // a table outside the main text
            const auto c = position->getText()->createTextCursorByRange(position);
            c->gotoStart(true);
            return offsetInCell(tableName, toQString(cellName), c->getString().getLength());
        }
    }
    const Run& first = runs_[segments_[bodySegments_.front()].run];
    const Segment& seg = segments_[segmentBefore(bodySegments_, first.compare, position)];
    const Run& run = runs_[seg.run];
    const auto c = run.text->createTextCursorByRange(seg.anchor);
    c->gotoRange(position, true);
    return std::min(seg.offset + c->getString().getLength(), run.end);
}

} // namespace verbalux::office
