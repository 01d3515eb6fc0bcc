// The check by ear's own arithmetic: peaks of the sound, milliseconds and
// pixels, the rows' order and a mark moved between its neighbours.

#include "check/CheckRows.h"
#include "check/MarkLabels.h"
#include "check/Waveform.h"
#include "codec/Tracking.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace verbalux;
using namespace verbalux::check;

TEST(CheckPeaks, EveryTenMillisecondsKeepsItsLowestAndHighestSample) {
    // 16 kHz: 160 samples a bucket. A click in the third bucket, blocks
    // arriving in odd sizes, a partial bucket at the end.
    std::vector<float> samples(160 * 4 + 7, 0.f);
    samples[2 * 160 + 5] = 0.9f;
    samples[2 * 160 + 6] = -0.7f;
    samples[4 * 160 + 3] = 0.2f;
    PeakBuilder builder(16000);
    for (size_t at = 0; at < samples.size(); at += 97)
        builder.push(samples.data() + at, std::min<size_t>(97, samples.size() - at));
    const Peaks peaks = builder.finish();
    ASSERT_EQ(peaks.size(), 5u);
    EXPECT_EQ(peaks.lengthMs(), 50);
    EXPECT_FLOAT_EQ(peaks.high[2], 0.9f);
    EXPECT_FLOAT_EQ(peaks.low[2], -0.7f);
    EXPECT_FLOAT_EQ(peaks.high[1], 0.f);
    EXPECT_FLOAT_EQ(peaks.high[4], 0.2f);
}

TEST(CheckPeaks, MillisecondsAndPixelsMapBothWays) {
    struct Case {
        View view;
        int64_t ms;
        int pixel;
    };
    const Case cases[] = {
        {{0, 6000, 600}, 0, 0},       {{0, 6000, 600}, 3000, 300},    {{0, 6000, 600}, 5999, 599},
        {{-3000, 6000, 600}, 0, 300}, {{1000, 6000, 900}, 4000, 450}, {{1000, 6000, 900}, 500, -75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ms);
        EXPECT_EQ(MsToPixel(c.view, c.ms), c.pixel);
        if (c.pixel >= 0 && c.pixel < c.view.width) {
            EXPECT_EQ(MsToPixel(c.view, PixelToMs(c.view, c.pixel)), c.pixel);
        }
    }
}

TEST(CheckPeaks, ColumnsGatherTheirBucketsAndNothingBeyondTheRecording) {
    Peaks peaks;
    for (int i = 0; i < 100; ++i) { // one second
        peaks.low.push_back(i == 50 ? -1.f : -0.1f);
        peaks.high.push_back(i == 51 ? 0.8f : 0.1f);
    }
    // Two seconds on 20 columns: 100 ms, ten buckets each; the second half
    // lies beyond the recording's end, the view starts before its start.
    const std::vector<Column> cols = PeakColumns(peaks, {-500, 2000, 20});
    ASSERT_EQ(cols.size(), 20u);
    EXPECT_FALSE(cols[4].sound);
    EXPECT_TRUE(cols[5].sound);
    EXPECT_FLOAT_EQ(cols[10].low, -1.f);
    EXPECT_FLOAT_EQ(cols[10].high, 0.8f);
    EXPECT_FLOAT_EQ(cols[11].high, 0.1f);
    EXPECT_TRUE(cols[14].sound);
    EXPECT_FALSE(cols[15].sound);
    // Narrower than a bucket, a column still shows the bucket it lies in.
    const std::vector<Column> fine = PeakColumns(peaks, {500, 20, 20});
    EXPECT_FLOAT_EQ(fine[0].low, -1.f);
    EXPECT_FLOAT_EQ(fine[19].high, 0.8f);
}

TEST(CheckRows, RowsGoInTimeOrderAndDoubtfulOnesAreFoundInTurn) {
    const auto row = [](int64_t position, RowCheck check) {
        return SyncRow{{position, position, position + 1}, {}, true, check};
    };
    const QList<SyncRow> rows = {row(5000, RowCheck::Doubtful), row(1000, RowCheck::None),
                                 row(3000, RowCheck::Heard), row(2000, RowCheck::Doubtful),
                                 row(3000, RowCheck::None)};
    const std::vector<qsizetype> order = TimeOrder(rows);
    EXPECT_EQ(order, (std::vector<qsizetype>{1, 3, 2, 4, 0}));
    // From the top, then after each, wrapping round; heard rows are not in doubt.
    EXPECT_EQ(NextDoubtful(rows, order, -1), 1);
    EXPECT_EQ(NextDoubtful(rows, order, 1), 4);
    EXPECT_EQ(NextDoubtful(rows, order, 4), 1);
    const QList<SyncRow> none = {row(1000, RowCheck::Heard)};
    EXPECT_EQ(NextDoubtful(none, TimeOrder(none), -1), -1);
}

TEST(CheckRows, AMarkMovesOnlyBetweenItsNeighboursAndKeepsItsUnits) {
    struct Case {
        int64_t ms, delta, low, high, expected;
    };
    const Case cases[] = {
        {2000, 100, 1000, 3000, 2100}, {2000, -100, 1000, 3000, 1900},
        {2950, 100, 1000, 3000, 3000}, {1050, -100, 1000, 3000, 1000},
        {50, -100, 0, 3000, 0},        {2000, 100, 2000, 2000, 2000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoveMark(c.ms, c.delta, c.low, c.high), c.expected) << c.ms << " " << c.delta;
    // Video rows count 100-ns units: an unmoved row keeps its exact position.
    EXPECT_EQ(PositionMilliseconds(12345678, true), 1234);
    EXPECT_EQ(MovedPosition(12345678, 0, true), 12345678);
    EXPECT_EQ(MovedPosition(12345678, -100, true), 11345678);
    EXPECT_EQ(MovedPosition(2000, 200, false), 2200);
}

// The texts around a mark: the nearest row beyond each edge is the one named
// there; on the second line no two texts overlap, each starts right of its
// own mark (or of the text before it) and a text too cut short is left out;
// the row's text keeps the first line, on the picture.
TEST(CheckLabels, NearestRowsAtTheEdgesAndNoTextOverAnother) {
    using N = NeighbourLabel;
    using P = LabelPlace;
    struct Case {
        const char* what;
        int width, rowX, rowText;
        std::vector<N> neighbours;
        P row;
        std::vector<P> places;
        int before, after;
        P beforePlace, afterPlace;
    };
    const Case cases[] = {
        {"two rows beyond each edge: the nearer ones are named",
         800,
         400,
         100,
         {{-500, 90, 50}, {-120, 90, 50}, {1300, 90, 50}, {900, 90, 50}},
         {404, 100},
         {{}, {}, {}, {}},
         1,
         3,
         {4, 50},
         {746, 50}},
        {"a long text stops before the next one; the row's own is kept on the picture",
         800,
         790,
         300,
         {{100, 500, 50}, {300, 200, 50}},
         {496, 300},
         {{104, 192}, {304, 200}},
         -1,
         -1,
         {},
         {}},
        {"a text beside an edge label starts after it; one with no room is left out",
         800,
         400,
         100,
         {{-50, 90, 50}, {20, 200, 50}, {300, 200, 50}, {310, 200, 50}},
         {404, 100},
         {{}, {62, 200}, {}, {314, 200}},
         0,
         -1,
         {4, 50},
         {}},
        {"a text runs up to the right edge label and no further",
         800,
         100,
         100,
         {{600, 400, 50}, {900, 90, 50}},
         {104, 100},
         {{604, 134}, {}},
         -1,
         1,
         {},
         {746, 50}},
        {"a picture too narrow for both edge labels keeps the right one",
         100,
         50,
         300,
         {{-10, 90, 60}, {200, 90, 60}},
         {4, 92},
         {{}, {}},
         -1,
         1,
         {},
         {36, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const MarkLabels labels = PlaceMarkLabels(c.width, c.rowX, c.rowText, c.neighbours);
        EXPECT_EQ(labels.row, c.row);
        EXPECT_EQ(labels.neighbours, c.places);
        EXPECT_EQ(labels.before, c.before);
        EXPECT_EQ(labels.after, c.after);
        EXPECT_EQ(labels.beforePlace, c.beforePlace);
        EXPECT_EQ(labels.afterPlace, c.afterPlace);
        // Whatever the case: the second line's texts apart, on the picture.
        std::vector<P> line = labels.neighbours;
        line.push_back(labels.beforePlace);
        line.push_back(labels.afterPlace);
        std::erase_if(line, [](const P& p) { return p.width == 0; });
        std::sort(line.begin(), line.end(), [](const P& a, const P& b) { return a.left < b.left; });
        for (size_t i = 0; i < line.size(); ++i) {
            EXPECT_GE(line[i].left, kLabelMargin);
            EXPECT_LE(line[i].left + line[i].width, c.width - kLabelMargin);
            if (i > 0)
                EXPECT_GE(line[i].left, line[i - 1].left + line[i - 1].width + kLabelGap);
        }
    }
}
