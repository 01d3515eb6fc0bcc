#pragma once
// From a warping path to rows: where each line of the synthetic speech starts
// in the recording and how sure that is; and the doubtful stretches aligned
// again on their own, between the sure lines around them.

#include "align/Aligner.h"
#include "align/Anchors.h"
#include "align/Synth.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace verbalux::align {

// Band radius of each finer level of the time warping, in frames of that
// level: +-0.4 s at the finest.
inline constexpr int kWarpRadius = 40;

// The two sides of the alignment, normalised, and the recording's loudness
// (c0 before normalising) with the level between its pauses and its speech.
struct Matching {
    const FeatureSeq& recorded;
    const Synthesis& synth;
    const std::vector<float>& loudness;
    float speechLevel = 0;
};

// For every synthetic frame: the first recording frame it meets, and the
// local distance summed over the cells of the path in its column.
struct Columns {
    explicit Columns(size_t frames)
        : firstRow(frames, 0), cost(frames, 0), cells(frames, 0), entry(frames, 0),
          squeezed(frames, 0) {}
    // Columns [from, to) from `path`, whose frames count from (a0, from).
    void fill(const Matching& m, const WarpPath& path, size_t from, size_t to, size_t a0 = 0);
    // Columns [from, to) of another.
    void copy(const Columns& other, size_t from, size_t to);

    std::vector<uint32_t> firstRow;
    std::vector<double> cost;
    std::vector<uint32_t> cells;
    // The local distance where the path enters the column, and 1 where it
    // enters it without moving in the recording.
    std::vector<float> entry;
    std::vector<uint8_t> squeezed;
};

// The usual match and pace of the lines over the whole recording: a stretch
// aligned again is judged against them.
struct Judgement {
    double typicalCost = 0, spread = 1, typicalPace = 1;
};
Judgement Judge(const Matching& m, const Columns& columns);

// One placement per synthetic line, `line` being its index there.
std::vector<LinePlacement> Place(const Matching& m, const Columns& columns, const Judgement& j);

// Per synthetic line: its start is pinned.
std::vector<bool> PinnedLines(const Synthesis& synth, const std::vector<Pin>& pins);

// Confident islands first, then the rest between them. The whole warping
// must match all of the recording somewhere, so a long stretch the text does
// not hold (a break with music and chatter, a roll call before the
// transcript starts) pulls lines into it. The lines placed surely are the
// islands; every run of lines marked low (widened by a line on each side,
// never past a pinned one) whose stretch of recording between its islands
// is far longer than its speech is aligned again on its own: once following
// the island before it with a gap (see Dtw.h) after its last line, once
// leading up to the island after it with a gap before its first; the lines up
// to the hole come from the first, the rest from the second, split where the
// two match best (a run at the start of the text only leads up, one at its
// end only follows). The result replaces the run's columns only when it
// matches better than the whole warping did. Cost: two more warpings of each
// such run against its stretch of recording, nothing when every line is
// sure. False when progress said stop.
bool RealignDoubtful(const Matching& m, Columns& columns, const std::vector<LinePlacement>& placed,
                     const std::vector<bool>& pinned, double typicalPace,
                     const std::function<bool(double)>& progress);

} // namespace verbalux::align
