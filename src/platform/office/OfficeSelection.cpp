#include "platform/office/OfficeSelection.h"

#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/text/XTextCursor.hpp>

#include <algorithm>
#include <utility>

namespace verbalux::office {

int32_t offsetOf(TextIndex& index, const Reference<css::text::XTextRange>& position,
                 bool* inMainStory) {
    try {
        *inMainStory = true;
        return index.offsetOf(position);
    } catch (const css::lang::IllegalArgumentException&) {
        *inMainStory = false;
        const auto c = position->getText()->createTextCursorByRange(position);
        c->gotoStart(true);
        return c->getString().getLength();
    }
}

OfficeSelection::OfficeSelection(const OfficeLink& link, DocumentView& view, EventGate& gate,
                                 InsideOffice& inside, std::function<void()> requestFlush)
    : link_(link), view_(view), gate_(gate), inside_(inside),
      requestFlush_(std::move(requestFlush)) {}

const OfficeSelection::Known& OfficeSelection::read() {
    if (known_.pending || (known_.valid && !gate_.selectionMoved))
        return known_;
    gate_.selectionMoved = false;
    unlockView();
    if (!readInOneCall())
        readCallByCall();
    known_.valid = true;
    return known_;
}

// Through the office's own job: one call while the selection stays in the
// main text near where it was.
bool OfficeSelection::readInOneCall() {
    auto& index = view_.index;
    if (!inside_.loaded() || !index.isBuilt())
        return false;
    // Three anchors reach a few thousand characters on from the last place.
    const auto anchors = index.anchorsFromLast(3);
    if (anchors.empty())
        return false;
    const InsideOffice::Selection found =
        inside_.findSelection(view_.viewCursor, view_.text, anchors, index.hasCells());
    int32_t start = -1;
    if (found.where == InsideOffice::Selection::InBody)
        start = index.offsetFromLast(found.anchor, anchors.size(), found.length);
    else if (found.where == InsideOffice::Selection::InCell)
        start = index.offsetInCell(found.table, found.cell, found.length);
    if (start < 0)
        return false;
    known_.mainStory = true;
    known_.story.clear();
    takeSelected(start, found.selected, [&] { return found.collapsed; });
    return true;
}

void OfficeSelection::readCallByCall() {
    const auto& viewCursor = view_.viewCursor;
    const auto startPosition = viewCursor->getStart();
    const int32_t start = offsetOf(view_.index, startPosition, &known_.mainStory);
    known_.story = known_.mainStory ? Reference<css::text::XText>() : startPosition->getText();
    takeSelected(start, viewCursor->getString(), [&] { return bool(viewCursor->isCollapsed()); });
}

void OfficeSelection::takeSelected(int32_t start, const rtl::OUString& selected,
                                   const std::function<bool()>& collapsed) {
    known_.range = {start, start + selected.getLength()};
    known_.text = toQString(selected);
    if (selected.isEmpty() && known_.mainStory && !collapsed()) {
        // The view cursor spells nothing for a selection inside a table
        // cell: the main text is read from its ends.
        bool endInMainStory = false;
        const int32_t end = offsetOf(view_.index, view_.viewCursor->getEnd(), &endInMainStory);
        if (endInMainStory && end > start) {
            known_.range.end = end;
            known_.text = view_.index.text().mid(start, end - start);
        }
    }
}

QString OfficeSelection::text() {
    const auto& k = read();
    if (k.range.start < k.range.end)
        return k.text;
    if (!k.mainStory) {
        const auto start = view_.viewCursor->getStart();
        const auto c = start->getText()->createTextCursorByRange(start);
        c->goRight(1, true);
        return toQString(c->getString());
    }
    // The paragraph break "\n" at a paragraph's end, nothing at the very end.
    if (k.range.start >= view_.index.length())
        return QString();
    const QString& all = view_.index.text();
    const int n = all[k.range.start].isHighSurrogate() ? 2 : 1;
    return all.mid(k.range.start, n);
}

void OfficeSelection::select(int32_t start, int32_t end) {
    const auto& index = view_.index;
    start = std::clamp(start, 0, index.length());
    end = std::clamp(end, start, index.length());
    known_.range = {start, end};
    known_.mainStory = true;
    known_.story.clear();
    known_.text = index.text().mid(start, end - start);
    known_.valid = true;
    known_.pending = true;
    requestFlush_();
}

bool OfficeSelection::userMoved() {
    if (known_.pending)
        return false;
    const Known before = known_;
    known_.valid = false;
    const Known& now = read();
    return !(before.valid && before.range == now.range && before.story == now.story);
}

void OfficeSelection::show() {
    if (!known_.pending)
        return;
    known_.pending = false;
    gate_.selectionMoved = false;
    view_.selection->select(
        css::uno::Any(asRange(view_.index.cursor(known_.range.start, known_.range.end))));
}

void OfficeSelection::lockView() {
    if (controllersLocked_)
        return;
    link_.model->lockControllers();
    controllersLocked_ = true;
    requestFlush_();
}

void OfficeSelection::unlockView() {
    if (!controllersLocked_)
        return;
    controllersLocked_ = false;
    link_.model->unlockControllers();
}

} // namespace verbalux::office
