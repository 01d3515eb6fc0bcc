#pragma once
// Dynamic time warping of two long feature sequences in bounded memory.
//
// Multi-resolution: both sequences are averaged down by powers of two until
// the full cost matrix of the coarsest pair fits kCoarseCells cells; that pair
// is aligned exactly. Each finer level is then aligned only inside a band
// around the path of the level above it, projected down and widened by
// `radius` cells on every side.
//
// With N and M the two lengths and r the radius:
//   time   O(kCoarseCells + (N + M) * r) distance evaluations,
//   memory O(kCoarseCells + (N + M) * r) bytes (one step code per cell of the
//          band; costs are kept for two rows only) plus the features.
// A three-hour recording (N ~ 1.1 M frames of 10 ms) with r = 40 needs about
// 200 MB of step codes on top of the features.
//
// Steps are symmetric: diagonal (1,1) at twice the local distance, up (1,0)
// and across (0,1) at once it plus kStepPenalty. Long vertical or horizontal
// runs absorb text that was not spoken and sound that is not in the text; the
// penalty keeps a stretch that matches poorly (another voice, another pace)
// from being skipped on both sides instead of matched.
//
// Gaps: at frames of b marked in `gaps` (the pauses between lines, b's first
// and last frame) the path may pass any amount of a for a fixed cost per
// frame, kGapShare of the distance between unrelated frames at that
// resolution. A break, a roll call, music or chatter between two lines is
// then skipped at that price instead of having text stretched over it, and
// skipping costs the same whatever the sound skipped is like. The price of
// it: b may also be squeezed (across steps) to reach a gap and pass what it
// should have matched, so gaps are for stretches held by sure frames around
// them (see Placement.h), not for a whole recording.

#include "align/Features.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <utility>
#include <vector>

namespace verbalux::align {

inline constexpr size_t kCoarseCells = 24u * 1000u * 1000u;
// In units of the squared distance of normalised frames (about 2 x
// kFeatureDim between unrelated frames).
inline constexpr double kStepPenalty = 20.0;
// Local distances are capped: a frame unlike anything in the other sequence
// (applause, noise) then costs the same against every frame there, so the
// path gains nothing by skipping a stretch to reach a slightly less unlike one.
inline constexpr double kDistanceCap = 50.0;
// Cost of passing one frame of a at a gap, as a share of the median distance
// between unrelated frames.
inline constexpr double kGapShare = 0.5;
// With an open end, passing a frame of a at b's last frame costs at most this
// share of that distance plus kStepPenalty, whatever the frame: the sound after the
// text (a meeting that goes on past the transcript written so far) is left
// there, below what stretching the last lines over it would cost. Ending
// early instead would squeeze the text's last lines (an across step a frame)
// and pass the speech they should have matched: dearer than matching it as
// long as it matches like speech against its own text.
inline constexpr double kOpenEndShare = 0.5;

// A path from (0,0) to (N-1,M-1): pairs (index in a, index in b).
using WarpPath = std::vector<std::pair<uint32_t, uint32_t>>;

// Per frame of b: nonzero where a may be passed at the gap cost. Empty: no
// gaps.
using GapMask = std::vector<uint8_t>;

// Aligns a to b; `progress` gets 0..1 and returns false to stop (an empty
// path is returned then). With `openEnd`, the rest of a after b's last frame
// is passed there at the open-end cost.
WarpPath AlignSequences(const FeatureSeq& a, const FeatureSeq& b, int radius,
                        const std::function<bool(double)>& progress = {},
                        size_t coarseCells = kCoarseCells, const GapMask& gaps = {},
                        bool openEnd = false);

// The exact alignment inside a band: row i of a may meet b's frames
// [lo[i], hi[i]]. Rows must be connected (lo[i] <= hi[i-1] + 1, both
// non-decreasing), lo[0] = 0 and hi[last] = b.frames() - 1. Passing a frame
// of a at a gap of b costs gapCost; at b's last frame, at most endCost.
WarpPath AlignInBand(const FeatureSeq& a, const FeatureSeq& b, const std::vector<uint32_t>& lo,
                     const std::vector<uint32_t>& hi, const std::function<bool(double)>& progress,
                     const GapMask& gaps = {}, double gapCost = 0,
                     double endCost = std::numeric_limits<double>::infinity());

// The median distance between unrelated frames of a and b, from a fixed
// sample of pairs.
double UnrelatedDistance(const FeatureSeq& a, const FeatureSeq& b);

} // namespace verbalux::align
