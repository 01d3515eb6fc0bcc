#include "align/Placement.h"

#include "align/Onset.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace verbalux::align {

namespace {

// How much faster or slower than the recording's usual pace (relative to the
// synthetic speech) a line may seem before its place is in doubt.
constexpr double kPaceTolerance = 1.5;
// A doubtful run is aligned again when the recording between its islands is
// longer than kRoomFactor times its speech at the usual pace plus kRoomFrames.
constexpr double kRoomFactor = 2.0;
constexpr double kRoomFrames = 1000;

double Median(std::vector<double> v) {
    if (v.empty())
        return 0;
    const size_t mid = v.size() / 2;
    std::nth_element(v.begin(), v.begin() + static_cast<long>(mid), v.end());
    return v[mid];
}

// Where the speech of a line starting at synthetic frame `start` begins in
// the recording. The frame itself may meet a whole stretch of recording (the
// end of a pause, with reverberation or noise in it): each of the line's first
// frames votes for the onset its own place implies at the usual pace, and the
// median wins.
double Onset(const std::vector<uint32_t>& firstRow, size_t start, size_t end, double pace) {
    constexpr size_t kVoters = 16;
    std::vector<double> votes;
    for (size_t b = start; b < std::min({end, firstRow.size(), start + kVoters}); ++b)
        votes.push_back(firstRow[b] - double(b - start) * pace);
    const double median = Median(votes);
    return std::max<double>(firstRow[start], median);
}

// The recording frame after the one where the text's last frame begins: what
// the path passes there (with an open end, the rest of a meeting the text
// does not cover yet) is not the last line's.
size_t TextEndRow(const Columns& c) {
    return c.firstRow.empty() ? 0 : size_t(c.firstRow.back()) + 1;
}

// Per line: the mean local distance over its columns, and how many recording
// frames it took per synthetic frame.
struct LineStats {
    std::vector<double> cost, pace;
};

LineStats Measure(const Matching& m, const Columns& c) {
    const Synthesis& synth = m.synth;
    const size_t frames = synth.features.frames(), n = synth.start.size();
    LineStats out;
    out.cost.resize(n);
    out.pace.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const size_t s = synth.start[k], e = std::min(frames, std::max(synth.end[k], s + 1));
        double sum = 0;
        uint32_t cells = 0;
        for (size_t b = s; b < e; ++b) {
            sum += c.cost[b];
            cells += c.cells[b];
        }
        out.cost[k] = cells ? sum / cells : 0;
        const double heard = double(e < frames ? c.firstRow[e] : TextEndRow(c)) - c.firstRow[s];
        out.pace[k] = std::max(heard, 1.0) / double(e - s);
    }
    return out;
}

// What each line of [first, last] costs: the local distance where the path
// enters each of its columns (recording passed at a gap is not the line's),
// and the step penalty for every frame of it squeezed into no recording at
// all (a line crammed against an island).
std::vector<double> LineCosts(const Matching& m, const Columns& c, size_t first, size_t last) {
    const Synthesis& synth = m.synth;
    const size_t frames = synth.features.frames();
    std::vector<double> out;
    for (size_t k = first; k <= last; ++k) {
        const size_t s = synth.start[k],
                     e = k + 1 < synth.start.size() ? synth.start[k + 1] : frames;
        double sum = 0;
        for (size_t b = s; b < e; ++b)
            sum += std::min(kDistanceCap, double(c.entry[b])) + kStepPenalty * c.squeezed[b];
        out.push_back(sum);
    }
    return out;
}

} // namespace

void Columns::fill(const Matching& m, const WarpPath& path, size_t from, size_t to, size_t a0) {
    std::fill(cost.begin() + long(from), cost.begin() + long(to), 0.0);
    std::fill(cells.begin() + long(from), cells.begin() + long(to), 0u);
    std::fill(squeezed.begin() + long(from), squeezed.begin() + long(to), uint8_t(0));
    for (size_t p = path.size(); p-- > 0;) {
        const size_t a = path[p].first + a0, b = path[p].second + from;
        firstRow[b] = uint32_t(a);
        entry[b] = FrameDistance(m.recorded.frame(a), m.synth.features.frame(b));
        cost[b] += entry[b];
        ++cells[b];
        squeezed[b] = p > 0 && path[p - 1].first == path[p].first;
    }
}

void Columns::copy(const Columns& other, size_t from, size_t to) {
    const auto part = [&](const auto& source, auto& target) {
        std::copy(source.begin() + long(from), source.begin() + long(to),
                  target.begin() + long(from));
    };
    part(other.firstRow, firstRow);
    part(other.cost, cost);
    part(other.cells, cells);
    part(other.entry, entry);
    part(other.squeezed, squeezed);
}

Judgement Judge(const Matching& m, const Columns& columns) {
    const LineStats stats = Measure(m, columns);
    Judgement j;
    j.typicalCost = Median(stats.cost);
    std::vector<double> deviation(stats.cost.size());
    for (size_t k = 0; k < deviation.size(); ++k)
        deviation[k] = std::abs(stats.cost[k] - j.typicalCost);
    j.spread = std::max(1e-6, 1.4826 * Median(deviation));
    j.typicalPace = Median(stats.pace);
    return j;
}

std::vector<LinePlacement> Place(const Matching& m, const Columns& columns, const Judgement& j) {
    const Synthesis& synth = m.synth;
    const LineStats stats = Measure(m, columns);
    const size_t n = synth.start.size(), frames = synth.features.frames();
    // The synthetic and the recorded frame where line k starts (k = n: the end).
    const auto spokenAt = [&](size_t k) { return k < n ? synth.start[k] : frames; };
    const auto heardAt = [&](size_t k) {
        return k < n ? size_t(columns.firstRow[synth.start[k]]) : TextEndRow(columns);
    };
    std::vector<LinePlacement> out;
    out.reserve(n);
    bool afterOddPace = false;
    for (size_t k = 0; k < n; ++k) {
        LinePlacement p;
        p.line = k;
        const double onset = Onset(columns.firstRow, synth.start[k], synth.end[k], j.typicalPace);
        const double limit = k + 1 < n ? double(heardAt(k + 1)) : double(m.recorded.frames());
        p.seconds = FirstSpeech(m.loudness, m.speechLevel, onset, limit) * kFrameSeconds;
        const double z = (stats.cost[k] - j.typicalCost) / j.spread;
        const double byCost = 1.0 / (1.0 + std::exp(z - 3.0));
        // The line's own pace, and that of the line with its neighbours: a
        // passage squeezed or stretched as a whole shows in both.
        const size_t from = k ? k - 1 : 0, to = std::min(n, k + 2);
        const double region = std::max(1.0, double(heardAt(to) - heardAt(from))) /
                              double(spokenAt(to) - spokenAt(from));
        const double off = std::max(std::abs(std::log(stats.pace[k] / j.typicalPace)),
                                    std::abs(std::log(region / j.typicalPace)));
        const double byPace = 1.0 / (1.0 + std::exp(6.0 * (off - std::log(kPaceTolerance))));
        p.confidence = byCost * byPace;
        // A line squeezed or stretched far beyond the usual pace has taken in
        // or given away what lies at its edges: the next line's start is in
        // doubt too.
        if (afterOddPace)
            p.confidence *= 0.6;
        afterOddPace = byPace < 0.5;
        p.low = p.confidence < kLowConfidence;
        out.push_back(p);
    }
    return out;
}

std::vector<bool> PinnedLines(const Synthesis& synth, const std::vector<Pin>& pins) {
    std::vector<bool> out(synth.start.size(), false);
    for (size_t k = 0; k < out.size(); ++k)
        out[k] = std::any_of(pins.begin(), pins.end(),
                             [&](const Pin& pin) { return pin.b == synth.start[k]; });
    return out;
}

bool RealignDoubtful(const Matching& m, Columns& columns, const std::vector<LinePlacement>& placed,
                     const std::vector<bool>& pinned, double typicalPace,
                     const std::function<bool(double)>& progress) {
    const Synthesis& synth = m.synth;
    const size_t n = placed.size(), frames = synth.features.frames();
    // The runs, widened and merged.
    std::vector<std::pair<size_t, size_t>> runs; // lines [first, last]
    for (size_t k = 0; k < n; ++k) {
        if (!placed[k].low || pinned[k])
            continue;
        size_t first = k, last = k;
        while (last + 1 < n && placed[last + 1].low && !pinned[last + 1])
            ++last;
        k = last;
        if (first > 0 && !pinned[first - 1])
            --first;
        if (last + 1 < n && !pinned[last + 1])
            ++last;
        if (!runs.empty() && first <= runs.back().second + 1)
            runs.back().second = last;
        else
            runs.emplace_back(first, last);
    }
    double total = 0, done = 0;
    for (const auto& [first, last] : runs)
        total += double(last - first + 1);
    for (const auto& [first, last] : runs) {
        const size_t b0 = synth.start[first];
        const size_t b1 = last + 1 < n ? synth.start[last + 1] : frames;
        const size_t a0 = first > 0 ? size_t(columns.firstRow[b0 - 1]) + 1 : 0;
        const size_t a1 = last + 1 < n ? size_t(columns.firstRow[b1]) : m.recorded.frames();
        const double share = double(last - first + 1) / std::max(1.0, total);
        // Only a stretch of recording far longer than the run's speech at the
        // usual pace holds something the text does not (a break, a roll
        // call); a run that has no such room is left as it is.
        const double expected = double(b1 - b0) * typicalPace;
        if (b1 <= b0 || a1 <= a0 || double(a1 - a0) < kRoomFactor * expected + kRoomFrames) {
            done += share;
            continue;
        }
        // The run follows the island before it, leaving what it does not
        // match at its end; or leads up to the island after it, leaving what
        // it does not match at its start.
        const bool forward = first > 0, backward = last + 1 < n;
        // Leading up, the gap is the frame before the run's first (the pause
        // before its speech), so that the first line's own first frame does
        // not meet the recording passed.
        const size_t lead = b0 > 0 ? b0 - 1 : b0;
        const auto align = [&](bool gapFirst, double from, double part) {
            const size_t s = gapFirst ? lead : b0;
            GapMask gaps(b1 - s, 0);
            gaps.front() = gapFirst;
            gaps.back() = !gapFirst;
            return AlignSequences(
                Slice(m.recorded, a0, a1), Slice(synth.features, s, b1), kWarpRadius,
                [&](double f) { return !progress || progress(done + (from + f * part) * share); },
                kCoarseCells, gaps);
        };
        const double part = forward && backward ? 0.5 : 1.0;
        const Columns before = columns;
        Columns after = columns;
        if (forward) {
            const WarpPath path = align(false, 0, part);
            if (path.empty())
                return false;
            columns.fill(m, path, b0, b1, a0);
        }
        if (backward) {
            const WarpPath path = align(true, 1 - part, part);
            if (path.empty())
                return false;
            after.fill(m, path, lead, b1, a0);
        }
        if (forward && backward) {
            // One hole between the islands: the lines up to it from the
            // first, the rest from the second; the split that matches best,
            // with the lines still in order.
            const std::vector<double> ahead = LineCosts(m, columns, first, last);
            const std::vector<double> behind = LineCosts(m, after, first, last);
            double best = 0, sum = 0;
            for (double c : behind)
                best += c;
            size_t split = first; // lines [first, split) come from the first
            sum = best;
            for (size_t k = first; k <= last; ++k) {
                sum += ahead[k - first] - behind[k - first];
                const bool inOrder =
                    k == last || after.firstRow[synth.start[k + 1]] >=
                                     columns.firstRow[std::max(synth.start[k + 1], size_t(1)) - 1];
                if (sum < best && inOrder) {
                    best = sum;
                    split = k + 1;
                }
            }
            columns.copy(after, split <= last ? synth.start[split] : b1, b1);
        } else if (backward) {
            columns.copy(after, lead, b1);
        }
        // Kept only when it matches better than the first warping did.
        const auto total = [](const std::vector<double>& costs) {
            return std::accumulate(costs.begin(), costs.end(), 0.0);
        };
        if (total(LineCosts(m, columns, first, last)) >= total(LineCosts(m, before, first, last)))
            columns.copy(before, lead, b1);
        done += share;
    }
    return true;
}

} // namespace verbalux::align
