// The bounded time warping on feature sequences whose true correspondence is
// known: stretched, squeezed, with foreign frames inserted and frames left out.

#include "align/Anchors.h"
#include "align/Dtw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace verbalux::align;

namespace {

// A smooth random walk, so that neighbouring frames resemble each other as
// speech frames do.
FeatureSeq RandomWalk(size_t n, std::mt19937& rng) {
    std::normal_distribution<float> step(0.0f, 0.6f);
    FeatureSeq s;
    s.data.resize(n * kFeatureDim);
    std::vector<float> x(kFeatureDim, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        for (int k = 0; k < kFeatureDim; ++k) {
            x[k] = 0.9f * x[k] + step(rng);
            s.frame(i)[k] = x[k];
        }
    }
    return s;
}

struct Warped {
    FeatureSeq a;
    // For each frame of b: the frame of a it became, or -1 when left out.
    std::vector<long> truth;
};

// a = b with its second fifth played at half speed, its fourth fifth at
// double speed, 300 foreign frames after the middle and 200 frames left out
// near the end.
Warped Warp(const FeatureSeq& b, std::mt19937& rng) {
    Warped w;
    const size_t m = b.frames();
    w.truth.assign(m, -1);
    std::normal_distribution<float> noise(4.0f, 1.0f);
    const auto copy = [&](size_t j) {
        w.truth[j] = long(w.a.frames());
        w.a.data.insert(w.a.data.end(), b.frame(j), b.frame(j) + kFeatureDim);
    };
    for (size_t j = 0; j < m; ++j) {
        if (j == m / 2)
            for (int f = 0; f < 300 * kFeatureDim; ++f)
                w.a.data.push_back(noise(rng));
        if (j >= m * 4 / 5 && j < m * 4 / 5 + 200)
            continue; // never in a
        if (j >= m / 5 && j < 2 * m / 5) {
            copy(j);
            w.a.data.insert(w.a.data.end(), b.frame(j), b.frame(j) + kFeatureDim);
        } else if (j >= 3 * m / 5 && j < 4 * m / 5) {
            if (j % 2 == 0)
                copy(j);
        } else {
            copy(j);
        }
    }
    return w;
}

void ExpectValidPath(const WarpPath& path, size_t n, size_t m) {
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.front(), std::make_pair(0u, 0u));
    EXPECT_EQ(path.back(), std::make_pair(uint32_t(n - 1), uint32_t(m - 1)));
    for (size_t p = 1; p < path.size(); ++p) {
        const long di = long(path[p].first) - long(path[p - 1].first);
        const long dj = long(path[p].second) - long(path[p - 1].second);
        ASSERT_TRUE((di == 1 || di == 0) && (dj == 1 || dj == 0) && di + dj > 0)
            << "step " << p << ": " << di << "," << dj;
    }
}

} // namespace

// Small budgets force several levels of coarsening; every budget must find
// the true correspondence of the frames b and a share.
TEST(BoundedWarping, FindsTheTrueCorrespondenceAtEveryResolution) {
    std::mt19937 rng(7);
    const FeatureSeq b = RandomWalk(3000, rng);
    const Warped w = Warp(b, rng);
    for (const size_t budget : {size_t(1) << 30, size_t(200000), size_t(5000)}) {
        SCOPED_TRACE(budget);
        const WarpPath path = AlignSequences(w.a, b, 40, {}, budget);
        ExpectValidPath(path, w.a.frames(), b.frames());
        std::vector<long> first(b.frames(), -1);
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            first[it->second] = it->first;
        size_t kept = 0, close = 0;
        for (size_t j = 0; j < b.frames(); ++j) {
            if (w.truth[j] < 0)
                continue;
            ++kept;
            close += std::abs(first[j] - w.truth[j]) <= 2;
        }
        EXPECT_GE(close, kept * 98 / 100) << close << " of " << kept << " frames placed right";
    }
}

// b only the first part of what a holds, as a transcript written part of the
// way: with an open end its frames still find their true places at every
// resolution, and the rest of a is passed at b's last frame.
TEST(BoundedWarping, AnOpenEndLeavesTheRestAfterTheLastFrame) {
    std::mt19937 rng(11);
    const FeatureSeq whole = RandomWalk(3000, rng);
    const Warped w = Warp(whole, rng);
    const FeatureSeq b = Slice(whole, 0, 1000);
    for (const size_t budget : {size_t(1) << 30, size_t(5000)}) {
        SCOPED_TRACE(budget);
        const WarpPath path = AlignSequences(w.a, b, 40, {}, budget, {}, true);
        ExpectValidPath(path, w.a.frames(), b.frames());
        std::vector<long> first(b.frames(), -1);
        for (auto it = path.rbegin(); it != path.rend(); ++it)
            first[it->second] = it->first;
        size_t close = 0;
        for (size_t j = 0; j < b.frames(); ++j)
            close += std::abs(first[j] - w.truth[j]) <= 2;
        EXPECT_GE(close, b.frames() * 98 / 100) << close << " frames placed right";
    }
}

TEST(BoundedWarping, StopsWhenAsked) {
    std::mt19937 rng(3);
    const FeatureSeq a = RandomWalk(500, rng), b = RandomWalk(400, rng);
    int calls = 0;
    EXPECT_TRUE(AlignSequences(
                    a, b, 10, [&](double) { return ++calls < 3; }, 5000)
                    .empty());
    EXPECT_EQ(calls, 3);
}

// Anchors a person heard hold the path where they are, even a little off the
// truth, and the stretches between them still find the true correspondence;
// pins out of order or out of range are dropped.
TEST(BoundedWarping, PinsHoldThePathAndTheStretchesBetweenThemAlignOnTheirOwn) {
    std::mt19937 rng(11);
    const FeatureSeq b = RandomWalk(3000, rng);
    const Warped w = Warp(b, rng);
    const size_t n = w.a.frames(), m = b.frames();
    ASSERT_GE(w.truth[1000], 0);
    ASSERT_GE(w.truth[2000], 0);
    const uint32_t right = uint32_t(w.truth[1000]), off = uint32_t(w.truth[2000] + 50);
    const std::vector<Pin> pins{{off, 2000}, {right, 1000}, {10, 1500}, {uint32_t(n + 5), 2200}};
    EXPECT_EQ(UsablePins(pins, n, m).size(), 2u);
    const WarpPath path = AlignThroughPins(w.a, b, pins, 40);
    ExpectValidPath(path, n, m);
    std::vector<long> first(m, -1);
    for (auto it = path.rbegin(); it != path.rend(); ++it)
        first[it->second] = it->first;
    EXPECT_EQ(first[1000], long(right));
    EXPECT_EQ(first[2000], long(off));
    size_t kept = 0, close = 0;
    for (size_t j = 0; j < m; ++j) {
        if (w.truth[j] < 0 || (j > 1900 && j < 2100))
            continue;
        ++kept;
        close += std::abs(first[j] - w.truth[j]) <= 2;
    }
    EXPECT_GE(close, kept * 97 / 100) << close << " of " << kept << " frames placed right";

    // b's first frame pinned: the path starts at the pin.
    const WarpPath late = AlignThroughPins(w.a, b, {{30, 0}}, 40);
    ASSERT_FALSE(late.empty());
    EXPECT_EQ(late.front(), std::make_pair(30u, 0u));
    EXPECT_EQ(late.back(), std::make_pair(uint32_t(n - 1), uint32_t(m - 1)));
    // Stopped, there is no path.
    EXPECT_TRUE(AlignThroughPins(w.a, b, pins, 40, [](double) { return false; }).empty());
}
