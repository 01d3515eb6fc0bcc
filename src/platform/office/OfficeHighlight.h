#pragma once
// Word's highlight colour indexes (Range.HighlightColorIndex) over spans of
// the main text, as the office's character background.

#include "platform/WordApplication.h"
#include "platform/office/OfficeView.h"

namespace verbalux::office {

bool isHighlightIndex(int index);
// The office's background colour for a highlight index; -1 for none.
int32_t highlightColour(int index);
// Highlights [range.start, range.end); a span over several table cells is
// one edit all the same.
void setHighlight(DocumentView& view, const WordRange& range, int index);
// As Word reads it: 0 none, 7 yellow, 9999999 when the range is not
// highlighted in a single colour.
int highlightIndex(DocumentView& view, const WordRange& range);
// The ranges as the office's own highlight job takes them (InsideOffice).
css::uno::Sequence<css::uno::Sequence<css::uno::Any>>
highlightJobSpans(const DocumentView& view, const std::vector<WordRange>& ranges);

} // namespace verbalux::office
