#pragma once
// Word's highlight colour indexes (Range.HighlightColorIndex) over spans of
// the main text, as the office's character background.

#include "platform/WordApplication.h"
#include "platform/office/OfficeView.h"

namespace verbalux::office {

bool isHighlightIndex(int index);
// Highlights [range.start, range.end); a span over several table cells is
// one edit all the same.
void setHighlight(DocumentView& view, const WordRange& range, int index);
// As Word reads it: 0 none, 7 yellow, 9999999 when the range is not
// highlighted in a single colour.
int highlightIndex(DocumentView& view, const WordRange& range);

} // namespace verbalux::office
