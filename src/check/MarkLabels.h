#pragma once
// Where the texts around a row's mark go on the picture of its sound. The
// row's own text has the top line to itself; the second line holds, left to
// right, the label of the nearest row beyond the picture's left edge, the
// texts of the neighbours drawn on the picture, each starting just right of
// its mark, and the label of the nearest row beyond the right edge. No two
// texts overlap: a text is cut short before the next one, and left out when
// too little of it would be left. The marks' lines start below both lines.

#include <cstdint>
#include <vector>

namespace verbalux::check {

// A neighbour's mark: where it is drawn (may lie beyond 0..width-1), and how
// wide its text and its edge label ("◀ 0:47") would be drawn in full.
struct NeighbourLabel {
    int x = 0;
    int textWidth = 0;
    int edgeWidth = 0;
};

// A text's place: from `left`, at most `width` pixels of it (0: not drawn).
struct LabelPlace {
    int left = 0;
    int width = 0;
    bool operator==(const LabelPlace&) const = default;
};

struct MarkLabels {
    LabelPlace row;                     // the top line
    std::vector<LabelPlace> neighbours; // the second line, in the order given
    int before = -1;                    // the neighbour named at the left edge, or -1
    int after = -1;                     // the one named at the right edge, or -1
    LabelPlace beforePlace, afterPlace;
};

// Pixels kept free at the picture's sides and between two texts, and the
// fewest pixels worth drawing of a text cut short.
inline constexpr int kLabelMargin = 4;
inline constexpr int kLabelGap = 8;
inline constexpr int kLabelMinWidth = 28;

// The labels of a picture `width` pixels wide, the row's mark at `rowX`.
MarkLabels PlaceMarkLabels(int width, int rowX, int rowTextWidth,
                           const std::vector<NeighbourLabel>& neighbours);

} // namespace verbalux::check
