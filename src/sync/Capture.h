#pragma once
// What the bar does with each selection the word processor reports, decided
// in one step without the word processor: which line becomes a sync row, where
// the caret goes next. The bar carries the decision out; the automatic
// alignment's document walk asks the same step which lines are rows.

#include "platform/WordApplication.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace verbalux {

// What the bar keeps from one report to the next.
struct CaptureState {
    // "Sincronizza" was pressed: the next line reported is recorded.
    bool requested = false;
    // The span of the last line captured.
    WordRange lastCaptured{1, 1};
    // The selection reported last: the word processor reports after every
    // command, even when the caret did not move, so an insertion point
    // reported twice in the same place is at rest.
    WordRange lastReport{-1, -1};
    bool operator==(const CaptureState&) const = default;
};

// One selection report.
struct SelectionReport {
    WordRange range;
    // The selected text; for an insertion point the character after it.
    QString text;
    bool inMainStory = true;
    // The text from the insertion point on, up to its paragraph's end at
    // least; read only when an insertion point stands before a space or a tab.
    std::function<QString()> textAhead;
};

struct CaptureDecision {
    // The line to record as a sync row and to highlight.
    std::optional<WordRange> capture;
    // The cursor indicator goes beside the selection.
    bool placeIndicator = false;
    // The commands to send, in order, once the report is handled.
    std::vector<WordCommand> moves;
    CaptureState next;
};

// The rules of one report: a line that is empty (nothing but characters up to
// U+0020) is skipped, unless the caret is at rest at the document's end; a
// line outside the main text records nothing and the caret goes on; the line
// last captured, or one of two characters at most, drops the request.
CaptureDecision DecideCapture(const CaptureState& state, const SelectionReport& report,
                              bool indicatorActive);

} // namespace verbalux
