#pragma once
// What the bar relies on from its word processor, held by every
// WordApplication the tests use: the in-memory fake of the app tests and the
// real office. One transcript, one table of moves (the commands, selections and
// highlights the capture uses), one expected report for each. A backend is
// instantiated in its own test binary:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, WordContract, SomeBackend);
//
// where SomeBackend (default-constructible, made once per test suite) gives:
//   WordApplication& word();          the transcript open in it
//   void settle(std::function<bool()> reported);
//                                     lets the commands sent and the selection
//                                     reports they owe run (reported() holds
//                                     once they came)
//   void caretInto(contract::Side);   the caret at the start of the page's
//                                     header or footer, as the user's click
//   int highlight(const WordRange&);  Word's colour index there (0, 7 yellow)

#include "platform/WordApplication.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace verbalux::contract {

// The transcript: speeches with empty lines between them, accents and an
// emoji (two UTF-16 units), then a table of speakers and their words, two
// lines after it, and a page header and footer. No line is long enough to
// wrap. The main text lists the paragraphs and the cells in reading order.
enum Line {
    kOpening,
    kEmpty1,
    kBudget,
    kEmpty2,
    kEmpty3,
    kRequest,
    kA1, // the table: speakers in column A, their words in column B
    kB1,
    kA2,
    kB2,
    kA3,
    kB3,
    kAfterTable,
    kLast,
    kLineCount
};
inline constexpr int kTableRows = 3;
inline constexpr int kTableColumns = 2;

inline QStringList MainLines() {
    return {
        QStringLiteral("Presidente: dichiaro aperta la seduta."),
        QString(),
        QStringLiteral("Relatore: il bilancio è in pari 😀 quest'anno."),
        QString(),
        QString(),
        QStringLiteral("Consigliere: chiedo la parola."),
        QStringLiteral("PRESIDENTE."),
        QStringLiteral("Prego."),
        QStringLiteral("ROSSI."),
        QStringLiteral("Grazie."),
        QStringLiteral("BIANCHI."),
        QStringLiteral("Concordo."),
        QStringLiteral("Dopo la tabella."),
        QStringLiteral("Ultima riga."),
    };
}
inline const QString kHeader = QStringLiteral("Consiglio comunale");
inline const QString kFooter = QStringLiteral("Verbale della seduta");

// The main text as the offsets count it: one "\n" ends each paragraph and
// each cell.
inline QString MainText() {
    return MainLines().join(QLatin1Char('\n'));
}

enum class Side { Header, Footer };

namespace detail {

inline int32_t startOf(int line) {
    int32_t at = 0;
    const QStringList lines = MainLines();
    for (int i = 0; i < line; ++i)
        at += static_cast<int32_t>(lines[i].size()) + 1;
    return at;
}
inline int32_t endOf(int line) {
    return startOf(line) + static_cast<int32_t>(MainLines()[line].size());
}
inline int32_t textEnd() {
    return static_cast<int32_t>(MainText().size());
}
inline int32_t emoji() {
    return static_cast<int32_t>(MainText().indexOf(QStringLiteral("😀")));
}
inline WordRange lineRange(int line) {
    return {startOf(line), endOf(line)};
}
inline WordRange caretAt(int32_t at) {
    return {at, at};
}

struct Step {
    enum Kind { Command, SetStart, SetEnd, Select, Highlight } kind;
    WordCommand command = WordCommand::GoToLineStart;
    int32_t offset = 0;
    WordRange range;
};
inline Step command(WordCommand c) {
    return {Step::Command, c};
}
inline const Step kSelectToLineEnd = command(WordCommand::SelectToLineEnd);
inline const Step kNextLine = command(WordCommand::GoToNextLine);
inline const Step kLineStart = command(WordCommand::GoToLineStart);
inline const Step kMoveRight = command(WordCommand::MoveRight);
inline const Step kUndo = command(WordCommand::UndoLastEdit);
inline Step setStart(int32_t offset) {
    return {Step::SetStart, {}, offset};
}
inline Step setEnd(int32_t offset) {
    return {Step::SetEnd, {}, offset};
}
inline Step select(WordRange range) {
    return {Step::Select, {}, 0, range};
}
inline Step highlight(WordRange range) {
    return {Step::Highlight, {}, 0, range};
}

// Where a case starts: a selection of the main text, or the caret at the
// start of a header or a footer.
struct From {
    WordRange range;
    bool side = false;
    Side which = Side::Header;
};
inline From selection(WordRange range) {
    return {range};
}
inline From sideText(Side which) {
    return {{}, true, which};
}

struct Case {
    const char* name;
    From from;
    std::vector<Step> steps;
    // The selection reported afterwards, and its text.
    WordRange range;
    QString text;
    bool mainStory = true;
    // Spans that must be yellow, and spans with no highlight at all.
    std::vector<WordRange> yellow = {};
    std::vector<WordRange> plain = {};
};

// The character an insertion point reads: the one after it.
inline QString after(int32_t at) {
    const QString all = MainText();
    if (at >= all.size())
        return QString();
    return all.mid(at, all[at].isHighSurrogate() ? 2 : 1);
}
inline QString textOf(int line) {
    return MainLines()[line];
}

inline std::vector<Case> Cases() {
    const int32_t mid = startOf(kBudget) + 10;
    const WordRange lastLine = lineRange(kLast);
    const WordRange cells = {startOf(kA1), endOf(kB2)};
    return {
        // The line under the caret selected, as "Sincronizza" does.
        {"SelectToLineEndSelectsToTheLineEnd",
         selection(caretAt(startOf(kOpening))),
         {kSelectToLineEnd},
         lineRange(kOpening),
         textOf(kOpening)},
        {"SelectToLineEndFromMidLineSelectsTheRest",
         selection(caretAt(mid)),
         {kSelectToLineEnd},
         {mid, endOf(kBudget)},
         textOf(kBudget).mid(10)},
        {"SelectToLineEndOnAnEmptyLineSelectsNothing",
         selection(caretAt(startOf(kEmpty1))),
         {kSelectToLineEnd},
         caretAt(startOf(kEmpty1)),
         QStringLiteral("\n")},
        {"SelectToLineEndAtALinesEndSelectsNothing",
         selection(caretAt(endOf(kOpening))),
         {kSelectToLineEnd},
         caretAt(endOf(kOpening)),
         QStringLiteral("\n")},
        {"SelectToLineEndAtTheDocumentsEndSelectsNothing",
         selection(caretAt(textEnd())),
         {kSelectToLineEnd},
         caretAt(textEnd()),
         QString()},
        {"SelectToLineEndInACellStopsAtTheCellsEnd",
         selection(caretAt(startOf(kA1))),
         {kSelectToLineEnd},
         lineRange(kA1),
         textOf(kA1)},
        // The next line, then its start, as the caret goes on after a capture.
        {"NextLineStartFromASelectedLineGoesToTheNextLine",
         selection(lineRange(kOpening)),
         {kNextLine, kLineStart},
         caretAt(startOf(kEmpty1)),
         QStringLiteral("\n")},
        {"NextLineStartFromMidLineGoesToTheNextLinesStart",
         selection(caretAt(mid)),
         {kNextLine, kLineStart},
         caretAt(startOf(kEmpty2)),
         QStringLiteral("\n")},
        {"NextLineStartCrossesEmptyLinesOneByOne",
         selection(caretAt(startOf(kEmpty2))),
         {kNextLine, kLineStart, kNextLine, kLineStart},
         caretAt(startOf(kRequest)),
         after(startOf(kRequest))},
        {"LineStartAtTheDocumentsStartStaysThere",
         selection(caretAt(0)),
         {kLineStart},
         caretAt(0),
         after(0)},
        {"LineStartFromMidLineGoesToTheLineStart",
         selection(caretAt(mid)),
         {kLineStart},
         caretAt(startOf(kBudget)),
         after(startOf(kBudget))},
        {"LineStartCollapsesASelectionToItsLineStart",
         selection({mid, mid + 5}),
         {kLineStart},
         caretAt(startOf(kBudget)),
         after(startOf(kBudget))},
        {"NextLineOnTheLastLineStaysPut",
         selection(caretAt(startOf(kLast) + 4)),
         {kNextLine},
         caretAt(startOf(kLast) + 4),
         after(startOf(kLast) + 4)},
        {"NextLineOnASelectedLastLineCollapsesToItsStart",
         selection(lastLine),
         {kNextLine},
         caretAt(lastLine.start),
         after(lastLine.start)},
        {"NextLineStartAtTheDocumentsEndGoesToTheLastLinesStart",
         selection(caretAt(textEnd())),
         {kNextLine, kLineStart},
         caretAt(startOf(kLast)),
         after(startOf(kLast))},
        // Tables: the next line keeps to the column and leaves below the last row.
        {"NextLineStartIntoATablesFirstCell",
         selection(lineRange(kRequest)),
         {kNextLine, kLineStart},
         caretAt(startOf(kA1)),
         after(startOf(kA1))},
        {"NextLineStartInTheFirstColumnGoesToTheCellBelow",
         selection(lineRange(kA1)),
         {kNextLine, kLineStart},
         caretAt(startOf(kA2)),
         after(startOf(kA2))},
        {"NextLineStartInTheSecondColumnGoesToTheCellBelow",
         selection(lineRange(kB1)),
         {kNextLine, kLineStart},
         caretAt(startOf(kB2)),
         after(startOf(kB2))},
        {"NextLineStartFromTheLastRowLeavesTheTable",
         selection(lineRange(kB3)),
         {kNextLine, kLineStart},
         caretAt(startOf(kAfterTable)),
         after(startOf(kAfterTable))},
        // Moving right, as the caret leaves the rows highlighted on loading.
        {"MoveRightCollapsesASelectionToItsEnd",
         selection({mid, mid + 5}),
         {kMoveRight},
         caretAt(mid + 5),
         after(mid + 5)},
        {"MoveRightStepsOverAWholeEmoji",
         selection(caretAt(emoji())),
         {kMoveRight},
         caretAt(emoji() + 2),
         after(emoji() + 2)},
        {"AnInsertionPointReadsTheWholeEmojiAfterIt",
         selection(caretAt(emoji())),
         {},
         caretAt(emoji()),
         QStringLiteral("😀")},
        // The setters, as the saved rows are selected and highlighted.
        {"SettersSelectAcrossParagraphBreaks",
         selection(caretAt(0)),
         {setStart(startOf(kBudget) - 3), setEnd(endOf(kBudget))},
         {startOf(kBudget) - 3, endOf(kBudget)},
         MainText().mid(startOf(kBudget) - 3, endOf(kBudget) - startOf(kBudget) + 3)},
        {"SettersSelectInACell",
         selection(caretAt(0)),
         {setStart(startOf(kB2)), setEnd(endOf(kB2))},
         lineRange(kB2),
         textOf(kB2)},
        {"AStartBeyondTheEndDragsTheEnd",
         selection({10, 20}),
         {setStart(30)},
         caretAt(30),
         after(30)},
        {"AnEndBeforeTheStartDragsTheStart",
         selection({10, 20}),
         {setEnd(5)},
         caretAt(5),
         after(5)},
        {"AnEndBeyondTheTextIsClampedToIt",
         selection(caretAt(startOf(kLast))),
         {setEnd(1 << 20)},
         lastLine,
         textOf(kLast)},
        // One call selects a whole row's span, as following the recording does.
        {"SelectRangeSelectsALineInOneCall",
         selection(caretAt(startOf(kOpening))),
         {select(lineRange(kRequest))},
         lineRange(kRequest),
         textOf(kRequest)},
        {"SelectRangeSelectsACell",
         selection(lineRange(kBudget)),
         {select(lineRange(kB3))},
         lineRange(kB3),
         textOf(kB3)},
        {"SelectRangeIsClampedToTheText",
         selection(caretAt(0)),
         {select({startOf(kLast), textEnd() + 50})},
         lastLine,
         textOf(kLast)},
        {"SelectRangeTakesTheCaretFromTheHeaderToTheMainText",
         sideText(Side::Header),
         {select(lineRange(kBudget))},
         lineRange(kBudget),
         textOf(kBudget)},
        // A header or a footer is no part of the main text; the next line from it goes
        // on there: from the header at the page's first line, from the last
        // page's footer at the document's end.
        {"SelectToLineEndInTheHeaderSelectsItsLine",
         sideText(Side::Header),
         {kSelectToLineEnd},
         {0, static_cast<int32_t>(kHeader.size())},
         kHeader,
         false},
        {"NextLineStartFromTheHeaderGoesToThePagesFirstLine",
         sideText(Side::Header),
         {kNextLine, kLineStart},
         caretAt(0),
         after(0)},
        {"NextLineStartFromTheLastFooterGoesToTheLastLine",
         sideText(Side::Footer),
         {kSelectToLineEnd, kNextLine, kLineStart},
         caretAt(startOf(kLast)),
         after(startOf(kLast))},
        {"TheSettersTakeTheCaretBackToTheMainText",
         sideText(Side::Footer),
         {setStart(startOf(kRequest)), setEnd(endOf(kRequest))},
         lineRange(kRequest),
         textOf(kRequest)},
        // Highlights: each one undoable edit (one over several cells too),
        // never a report. An undo selects what it undid; of a highlight over
        // several cells, the last cell. The second case goes on from the
        // first.
        {"UndoUndoesTheLastHighlightAndSelectsIt",
         selection(caretAt(0)),
         {highlight(lineRange(kOpening)), highlight(cells), kUndo},
         lineRange(kB2),
         textOf(kB2),
         true,
         {lineRange(kOpening)},
         {lineRange(kA1), lineRange(kB1), lineRange(kA2), lineRange(kB2), lineRange(kBudget)}},
        {"UndoAgainUndoesTheOneBefore",
         selection(caretAt(textEnd())),
         {kUndo},
         lineRange(kOpening),
         textOf(kOpening),
         true,
         {},
         {lineRange(kOpening)}},
    };
}

inline std::string show(const WordRange& r) {
    return "[" + std::to_string(r.start) + ", " + std::to_string(r.end) + ")";
}

} // namespace detail

// Counts the selection reports.
class ReportCounter : public WordApplicationEvents {
public:
    int selections = 0;
    void DocumentOpen() override {}
    bool DocumentBeforeClose() override { return true; }
    bool DocumentBeforeSave() override { return true; }
    void WindowActivate() override {}
    void WindowDeactivate() override {}
    void WindowSelectionChange() override { ++selections; }
};

template <class Backend> class WordContract : public ::testing::Test {
protected:
    static inline Backend* backend = nullptr;
    static inline ReportCounter* reports = nullptr;

    static void SetUpTestSuite() {
        reports = new ReportCounter;
        backend = new Backend;
        backend->word().subscribe(reports);
    }
    static void TearDownTestSuite() {
        delete backend;
        backend = nullptr;
        delete reports;
        reports = nullptr;
    }

    static WordApplication& word() { return backend->word(); }

    // Lets everything owed run until `count` reports came since the counter
    // was last cleared.
    static void settle(int count) {
        backend->settle([count] { return reports->selections >= count; });
    }

    static void place(const detail::From& from) {
        if (from.side) {
            // From elsewhere, so that the click moves the caret (one where
            // it already is is no change to report).
            word().setSelectionStart(detail::textEnd());
            word().setSelectionEnd(detail::textEnd());
            settle(1);
            reports->selections = 0;
            backend->caretInto(from.which);
        } else {
            word().setSelectionStart(from.range.start);
            word().setSelectionEnd(from.range.end);
        }
        settle(1);
        reports->selections = 0;
    }

    static void run(const detail::Case& c) {
        using detail::Step;
        place(c.from);
        int owed = 0;
        bool setters = false;
        for (const Step& s : c.steps) {
            switch (s.kind) {
            case Step::Command:
                word().perform(s.command);
                ++owed;
                break;
            case Step::SetStart:
                word().setSelectionStart(s.offset);
                setters = true;
                break;
            case Step::SetEnd:
                word().setSelectionEnd(s.offset);
                setters = true;
                break;
            case Step::Select:
                word().selectRange(s.range);
                setters = true;
                break;
            case Step::Highlight:
                word().setHighlightColorIndex(s.range, 7);
                break;
            }
        }
        owed += setters ? 1 : 0;
        settle(owed);
        EXPECT_EQ(reports->selections, owed) << "one report per command, one for the setters";
        const WordRange range = word().selectionRange();
        EXPECT_EQ(detail::show(range), detail::show(c.range));
        EXPECT_EQ(word().selectionStart(), range.start);
        EXPECT_EQ(word().selectionEnd(), range.end);
        EXPECT_EQ(word().selectionText().toStdString(), c.text.toStdString());
        EXPECT_EQ(word().selectionInMainStory(), c.mainStory);
        for (const WordRange& r : c.yellow)
            EXPECT_EQ(backend->highlight(r), 7) << detail::show(r);
        for (const WordRange& r : c.plain)
            EXPECT_EQ(backend->highlight(r), 0) << detail::show(r);
    }
};

TYPED_TEST_SUITE_P(WordContract);

// The main text reads as its paragraphs and cells, each ended by "\n".
TYPED_TEST_P(WordContract, TheMainTextReadsAsItsParagraphsAndCells) {
    const QString all = MainText();
    EXPECT_EQ(this->word().rangeText({0, 1 << 20}).toStdString(), all.toStdString());
    for (int line = 0; line < kLineCount; ++line)
        EXPECT_EQ(this->word().rangeText(detail::lineRange(line)).toStdString(),
                  MainLines()[line].toStdString());
}

// Every case of the table, in order, on one open transcript.
TYPED_TEST_P(WordContract, EachMoveReportsTheSameSelection) {
    for (const detail::Case& c : detail::Cases()) {
        SCOPED_TRACE(c.name);
        this->run(c);
    }
}

REGISTER_TYPED_TEST_SUITE_P(WordContract, TheMainTextReadsAsItsParagraphsAndCells,
                            EachMoveReportsTheSameSelection);

} // namespace verbalux::contract
