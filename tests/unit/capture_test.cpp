// The capture step: what one selection report makes the bar do.

#include "sync/Capture.h"

#include <gtest/gtest.h>

#include <string>

using namespace verbalux;

namespace {

// Short names keep the expected command lists in the rows readable.
constexpr WordCommand kNext = WordCommand::GoToNextLine;
constexpr WordCommand kStart = WordCommand::GoToLineStart;

// A report and the state before it, and what the step must decide.
struct Row {
    // The name is used as the trace, so a failure names its row.
    const char* name;
    // Before.
    bool requested;
    // {1, 1} matches no reported range, so only the row that sets this to kLine exercises the
    // duplicate check.
    WordRange lastCaptured;
    // When this equals the report's kCaret, the caret is at rest at the same point, and those rows
    // expect no moves.
    WordRange lastReport;
    bool indicator;
    // The report; `ahead` is what follows an insertion point ("-": not
    // to be read at all).
    WordRange range;
    QString text;
    // false marks a report from a header; such rows never capture.
    bool mainStory;
    // Read through a callback, so the test can see whether DecideCapture asked for it.
    QString ahead;
    // After.
    bool captured;
    bool placeIndicator;
    std::vector<WordCommand> moves;
    bool stillRequested;
};

// kText has 30 characters, matching kLine's 10-40. kCaret is an empty range, an insertion point,
// and kNone marks no earlier report.
const WordRange kLine{10, 40};
const WordRange kNone{-1, -1};
const WordRange kCaret{50, 50};
const QString kText = QStringLiteral("Presidente: dichiaro aperta la");
const QString kNotRead = QStringLiteral("-");

// The pair {10, 12} "Sì" and {10, 13} "Sì." puts the shortest recordable row at three characters.
const Row kRows[] = {
    {"a requested line is recorded and the caret goes to the next line",
     true,
     {1, 1},
     kLine,
     false,
     kLine,
     kText,
     true,
     kNotRead,
     true,
     false,
     {kNext, kStart},
     false},
    {"a line with no request records nothing and stays",
     false,
     {1, 1},
     kNone,
     false,
     kLine,
     kText,
     true,
     kNotRead,
     false,
     false,
     {},
     false},
    {"an empty line is skipped, the request kept",
     true,
     {1, 1},
     kNone,
     false,
     kCaret,
     QStringLiteral("\n"),
     true,
     kNotRead,
     false,
     false,
     {kNext, kStart},
     true},
    {"a line of blanks is skipped",
     true,
     {1, 1},
     kNone,
     false,
     kLine,
     QStringLiteral(" \t\r\n"),
     true,
     kNotRead,
     false,
     false,
     {kNext, kStart},
     true},
    {"at rest at the document's end nothing more is asked",
     true,
     {1, 1},
     kCaret,
     false,
     kCaret,
     QString(),
     true,
     kNotRead,
     false,
     false,
     {},
     true},
    {"before a space with text after it the line is not empty (an insertion point is no row)",
     true,
     {1, 1},
     kNone,
     false,
     kCaret,
     QStringLiteral(" "),
     true,
     QStringLiteral(" \tVoce.\nAltro"),
     false,
     false,
     {},
     false},
    {"before a tab with nothing after it in its paragraph the line is empty",
     true,
     {1, 1},
     kNone,
     false,
     kCaret,
     QStringLiteral("\t"),
     true,
     QStringLiteral("\t  \rAltro"),
     false,
     false,
     {kNext, kStart},
     true},
    {"before a space at the text's end the line is empty",
     true,
     {1, 1},
     kNone,
     false,
     kCaret,
     QStringLiteral(" "),
     true,
     QStringLiteral("  "),
     false,
     false,
     {kNext, kStart},
     true},
    {"a requested line in a header records nothing and the caret goes on",
     true,
     {1, 1},
     kNone,
     true,
     kLine,
     kText,
     false,
     kNotRead,
     false,
     false,
     {kNext, kStart},
     false},
    {"a header line with no request stays",
     false,
     {1, 1},
     kNone,
     true,
     kLine,
     kText,
     false,
     kNotRead,
     false,
     false,
     {},
     false},
    {"the line captured last is not recorded twice",
     true,
     kLine,
     kNone,
     false,
     kLine,
     kText,
     true,
     kNotRead,
     false,
     false,
     {},
     false},
    {"two characters are no row",
     true,
     {1, 1},
     kNone,
     false,
     {10, 12},
     QStringLiteral("Sì"),
     true,
     kNotRead,
     false,
     false,
     {},
     false},
    {"three characters are a row",
     true,
     {1, 1},
     kNone,
     false,
     {10, 13},
     QStringLiteral("Sì."),
     true,
     kNotRead,
     true,
     false,
     {kNext, kStart},
     false},
    {"the indicator follows the line and the caret goes to its start",
     false,
     {1, 1},
     kNone,
     true,
     kLine,
     kText,
     true,
     kNotRead,
     false,
     true,
     {kStart},
     false},
    {"the indicator at rest sends nothing",
     false,
     {1, 1},
     kCaret,
     true,
     kCaret,
     QStringLiteral("P"),
     true,
     kNotRead,
     false,
     true,
     {},
     false},
    {"the indicator before a capture: line start, then the next line",
     true,
     {1, 1},
     kNone,
     true,
     kLine,
     kText,
     true,
     kNotRead,
     true,
     true,
     {kStart, kNext, kStart},
     false},
    {"the indicator stays off an empty line",
     true,
     {1, 1},
     kNone,
     true,
     kCaret,
     QStringLiteral("\n"),
     true,
     kNotRead,
     false,
     false,
     {kNext, kStart},
     true},
};

// Turns the commands into their integer values in order, so a mismatch prints both sequences.
std::string Show(const std::vector<WordCommand>& moves) {
    std::string out;
    for (WordCommand m : moves)
        out += std::to_string(static_cast<int>(m)) + " ";
    return out;
}

TEST(Capture, EachReportDecidesRowIndicatorMovesAndState) {
    for (const Row& r : kRows) {
        SCOPED_TRACE(r.name);
        // Each row starts from its own state, so the rows do not depend on one another.
        const CaptureState before{r.requested, r.lastCaptured, r.lastReport};
        bool read = false;
        // The callback marks `read` and returns the row's `ahead`; the last check ties that flag
        // to whether the row gives text other than "-".
        const SelectionReport report{r.range, r.text, r.mainStory, [&] {
                                         read = true;
                                         return r.ahead;
                                     }};
        const CaptureDecision d = DecideCapture(before, report, r.indicator);
        EXPECT_EQ(d.capture.has_value(), r.captured);
        if (r.captured)
            EXPECT_EQ(*d.capture, r.range);
        EXPECT_EQ(d.placeIndicator, r.placeIndicator);
        EXPECT_EQ(Show(d.moves), Show(r.moves));
        EXPECT_EQ(d.next.requested, r.stillRequested);
        // lastCaptured moves to the range only when the row captures and otherwise keeps its old
        // value, while lastReport always becomes the reported range.
        EXPECT_EQ(d.next.lastCaptured, r.captured ? r.range : r.lastCaptured);
        EXPECT_EQ(d.next.lastReport, r.range);
        EXPECT_EQ(read, r.ahead != kNotRead) << "the text ahead is read only when needed";
    }
}

} // namespace
