// Which saved rows a new automatic sync keeps as anchors, and the checks it
// stores after placing the lines.

#include "align/SyncRows.h"

#include <gtest/gtest.h>

using namespace verbalux;
using namespace verbalux::align;

TEST(KeptRows, RowsAPersonMadeOrConfirmedAnchorTheirLines) {
    const std::vector<DisplayLine> lines{{0, 20, "Prima riga"},
                                         {20, 41, "Seconda riga"},
                                         {42, 60, "Terza riga"},
                                         {60, 80, "Quarta riga"}};
    const QList<CheckedRecord> saved{
        {{1500, 0, 20}, RowCheck::None},      // made by hand
        {{4000, 20, 41}, RowCheck::Placed},   // placed by a sync, no one confirmed it
        {{6200, 42, 60}, RowCheck::Heard},    // heard or ticked
        {{9000, 60, 80}, RowCheck::Doubtful}, // in doubt
        {{9500, 61, 80}, RowCheck::None},     // a line the transcript no longer has
    };
    const std::vector<LineAnchor> anchors = KeptAnchors(saved, lines, false);
    ASSERT_EQ(anchors.size(), 2u);
    EXPECT_EQ(anchors[0].line, 0u);
    EXPECT_DOUBLE_EQ(anchors[0].seconds, 1.5);
    EXPECT_EQ(anchors[1].line, 2u);
    EXPECT_DOUBLE_EQ(anchors[1].seconds, 6.2);
    // A video's rows count 100-ns units.
    EXPECT_DOUBLE_EQ(KeptAnchors({{{62000000, 42, 60}, RowCheck::Heard}}, lines, true)[0].seconds,
                     6.2);

    // After the sync: the anchored rows keep their checks, the others are
    // in doubt or placed.
    const std::vector<LinePlacement> placed{{0, 1.5, 1, false, true},
                                            {1, 4.1, 0.9, false, false},
                                            {2, 6.2, 1, false, true},
                                            {3, 8.7, 0.2, true, false}};
    EXPECT_EQ(
        PlacedChecks(placed, lines, false, saved),
        (QList<RowCheck>{RowCheck::None, RowCheck::Placed, RowCheck::Heard, RowCheck::Doubtful}));
}
