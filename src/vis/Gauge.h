#pragma once
// The pictures of the small sound gauge on the bar and the spectrum bars
// composed on them.

#include "platform/AudioPlayer.h"

#include <QImage>

#include <array>
#include <cstdint>

namespace verbalux {

inline constexpr int kGaugeWidth = 102;
inline constexpr int kGaugeHeight = 25;
inline constexpr int kBands = 25;
inline constexpr int kBarHeight = 24;

// The empty gauge: black, with a dotted blue left column and bottom row.
QImage MakeGaugeBackground();
// One spectrum bar, 3 x 24: orange-red at the top through yellow to yellow-green.
QImage MakeGaugeBar();

// One frame of the spectrum bars: copies `background` onto `frame`, stands a
// bar of each band's level (cut at 24) at x = 2, 6, ..., 98 and draws the
// falling peak markers, updating `peaks` and `ages` (the band state kept
// between frames). `frame` must have the background's size and format.
void ComposeSpectrumFrame(QImage& frame, const QImage& background, const QImage& bar,
                          const TBandOut& levels, std::array<float, kBands>& peaks,
                          std::array<int32_t, kBands>& ages);

} // namespace verbalux
