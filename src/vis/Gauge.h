#pragma once
// The pictures of the small sound gauge on the bar.

#include <QImage>

namespace verbalux {

inline constexpr int kGaugeWidth = 102;
inline constexpr int kGaugeHeight = 25;

// The empty gauge: black, with a dotted blue left column and bottom row.
QImage MakeGaugeBackground();
// One spectrum bar, 3 x 24: orange-red at the top through yellow to yellow-green.
QImage MakeGaugeBar();

} // namespace verbalux
