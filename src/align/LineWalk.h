#pragma once
// The display lines of the transcript open in the word processor, found with
// the very commands and rules the sync capture uses: the line selected to its
// end, then the next line's start. Rows made from these lines are
// interchangeable with rows a person captures.

#include "align/Aligner.h"
#include "platform/WordApplication.h"

#include <functional>
#include <vector>

namespace verbalux::align {

// Walks the whole document from its first line, subscribed to `word`'s events
// while it runs (the previous subscriber must be re-subscribed by the caller).
// Lines the capture never records (no text, at most two characters) are left
// out. `progress` gets the number of lines found and returns false to stop.
// Throws AlignError when the word processor stops answering, Cancelled when
// stopped, WordError when the word processor fails.
std::vector<DisplayLine> WalkDisplayLines(WordApplication& word,
                                          const std::function<bool(size_t)>& progress = {});

} // namespace verbalux::align
