#pragma once
// The time warping held at anchors: points where a person heard the line
// start, which a later automatic sync keeps. The recording and the synthetic
// speech are cut at every anchor and each stretch between two anchors is
// aligned on its own, so a mistake can never cross an anchor.

#include "align/Dtw.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace verbalux::align {

// Frame `a` of the first sequence meets frame `b` of the second.
struct Pin {
    uint32_t a = 0;
    uint32_t b = 0;
};

// Pins in the order of b that keep both frames non-decreasing and inside the
// sequences (lengths na, nb); the others are dropped.
std::vector<Pin> UsablePins(std::vector<Pin> pins, size_t na, size_t nb);

// A path to (na-1,nb-1) through every usable pin, from (0,0) unless b's first
// frame is pinned (then from the pin): each stretch
// between two pins is aligned by AlignSequences. A stretch of b with no frame
// of a left meets the pin's frame. `progress` as for AlignSequences; an empty
// path when stopped. `openEnd` as for AlignSequences, for the last stretch.
WarpPath AlignThroughPins(const FeatureSeq& a, const FeatureSeq& b, const std::vector<Pin>& pins,
                          int radius, const std::function<bool(double)>& progress = {},
                          bool openEnd = false);

} // namespace verbalux::align
