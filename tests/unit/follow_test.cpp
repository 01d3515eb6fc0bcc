// The line heard at a position: rows in time order, each holding the time up
// to the next one.

#include "follow/TextFollower.h"

#include <gtest/gtest.h>

using namespace verbalux;

namespace {

SyncRow Row(int64_t position, int32_t start, int32_t end) {
    return {{position, start, end}, {}, true};
}

} // namespace

TEST(HeardLines, EachPositionFindsTheRowWhoseSpanHoldsIt) {
    // Captured out of time order (a jump back and a line synced again), with
    // two rows at one position: the later capture counts.
    const QList<SyncRow> rows = {Row(9000, 44, 58), Row(1500, 7, 26), Row(5000, 28, 40),
                                 Row(5000, 30, 40)};
    const std::vector<HeardLine> lines = HeardLines(rows);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], (HeardLine{1500, {7, 26}}));
    EXPECT_EQ(lines[3], (HeardLine{9000, {44, 58}}));
    const struct {
        int64_t position;
        std::optional<WordRange> heard;
    } cases[] = {
        {0, std::nullopt},         {1499, std::nullopt},           {1500, WordRange{7, 26}},
        {4999, WordRange{7, 26}},  {5000, WordRange{30, 40}},      {8999, WordRange{30, 40}},
        {9000, WordRange{44, 58}}, {1LL << 40, WordRange{44, 58}},
    };
    for (const auto& c : cases) {
        const auto at = LineHeardAt(lines, c.position);
        ASSERT_EQ(at.has_value(), c.heard.has_value()) << c.position;
        if (at)
            EXPECT_EQ(lines[*at].range, *c.heard) << c.position;
    }
    EXPECT_FALSE(LineHeardAt({}, 1000));
}
