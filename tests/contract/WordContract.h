#pragma once
// What the bar relies on from its word processor, held by every
// WordApplication the tests use: the in-memory fake of the app tests and the
// real office. One transcript, one table of moves (the keys, selections and
// highlights the capture uses), one expected report for each. A backend is
// instantiated in its own test binary:
//
//   INSTANTIATE_TYPED_TEST_SUITE_P(Name, WordContract, SomeBackend);
//
// where SomeBackend (default-constructible, made once per test suite) gives:
//   WordApplication& word();          the transcript open in it
//   void settle(std::function<bool()> reported);
//                                     lets the keys sent and the selection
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
    enum Kind { Key, SetStart, SetEnd, Highlight } kind;
    uint16_t key = 0;
    uint8_t modifiers = 0;
    int32_t offset = 0;
    WordRange range;
};
inline Step key(uint16_t k, uint8_t modifiers = 0) {
    return {Step::Key, k, modifiers};
}
inline const Step kShiftEnd = key(vk::End, keymod::Shift);
inline const Step kDown = key(vk::Down);
inline const Step kHome = key(vk::Home);
inline const Step kRight = key(vk::Right);
inline const Step kUndo = key(vk::Z, keymod::Ctrl);
inline Step setStart(int32_t offset) {
    return {Step::SetStart, 0, 0, offset};
}
inline Step setEnd(int32_t offset) {
    return {Step::SetEnd, 0, 0, offset};
}
inline Step highlight(WordRange range) {
    return {Step::Highlight, 0, 0, 0, range};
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
        // Shift+End, as "Sincronizza" selects the line under the caret.
        {"ShiftEndSelectsToTheLineEnd",
         selection(caretAt(startOf(kOpening))),
         {kShiftEnd},
         lineRange(kOpening),
         textOf(kOpening)},
        {"ShiftEndFromMidLineSelectsTheRest",
         selection(caretAt(mid)),
         {kShiftEnd},
         {mid, endOf(kBudget)},
         textOf(kBudget).mid(10)},
        {"ShiftEndOnAnEmptyLineSelectsNothing",
         selection(caretAt(startOf(kEmpty1))),
         {kShiftEnd},
         caretAt(startOf(kEmpty1)),
         QStringLiteral("\n")},
        {"ShiftEndAtALinesEndSelectsNothing",
         selection(caretAt(endOf(kOpening))),
         {kShiftEnd},
         caretAt(endOf(kOpening)),
         QStringLiteral("\n")},
        {"ShiftEndAtTheDocumentsEndSelectsNothing",
         selection(caretAt(textEnd())),
         {kShiftEnd},
         caretAt(textEnd()),
         QString()},
        {"ShiftEndInACellStopsAtTheCellsEnd",
         selection(caretAt(startOf(kA1))),
         {kShiftEnd},
         lineRange(kA1),
         textOf(kA1)},
        // Down and Home, as the caret goes on after a capture.
        {"DownHomeFromASelectedLineGoesToTheNextLine",
         selection(lineRange(kOpening)),
         {kDown, kHome},
         caretAt(startOf(kEmpty1)),
         QStringLiteral("\n")},
        {"DownHomeFromMidLineGoesToTheNextLinesStart",
         selection(caretAt(mid)),
         {kDown, kHome},
         caretAt(startOf(kEmpty2)),
         QStringLiteral("\n")},
        {"DownHomeCrossesEmptyLinesOneByOne",
         selection(caretAt(startOf(kEmpty2))),
         {kDown, kHome, kDown, kHome},
         caretAt(startOf(kRequest)),
         after(startOf(kRequest))},
        {"HomeAtTheDocumentsStartStaysThere", selection(caretAt(0)), {kHome}, caretAt(0), after(0)},
        {"HomeFromMidLineGoesToTheLineStart",
         selection(caretAt(mid)),
         {kHome},
         caretAt(startOf(kBudget)),
         after(startOf(kBudget))},
        {"HomeCollapsesASelectionToItsLineStart",
         selection({mid, mid + 5}),
         {kHome},
         caretAt(startOf(kBudget)),
         after(startOf(kBudget))},
        {"DownOnTheLastLineStaysPut",
         selection(caretAt(startOf(kLast) + 4)),
         {kDown},
         caretAt(startOf(kLast) + 4),
         after(startOf(kLast) + 4)},
        {"DownOnASelectedLastLineCollapsesToItsStart",
         selection(lastLine),
         {kDown},
         caretAt(lastLine.start),
         after(lastLine.start)},
        {"DownHomeAtTheDocumentsEndGoesToTheLastLinesStart",
         selection(caretAt(textEnd())),
         {kDown, kHome},
         caretAt(startOf(kLast)),
         after(startOf(kLast))},
        // Tables: Down keeps to the column and leaves below the last row.
        {"DownHomeIntoATablesFirstCell",
         selection(lineRange(kRequest)),
         {kDown, kHome},
         caretAt(startOf(kA1)),
         after(startOf(kA1))},
        {"DownHomeInTheFirstColumnGoesToTheCellBelow",
         selection(lineRange(kA1)),
         {kDown, kHome},
         caretAt(startOf(kA2)),
         after(startOf(kA2))},
        {"DownHomeInTheSecondColumnGoesToTheCellBelow",
         selection(lineRange(kB1)),
         {kDown, kHome},
         caretAt(startOf(kB2)),
         after(startOf(kB2))},
        {"DownHomeFromTheLastRowLeavesTheTable",
         selection(lineRange(kB3)),
         {kDown, kHome},
         caretAt(startOf(kAfterTable)),
         after(startOf(kAfterTable))},
        // Right, as the caret leaves the rows highlighted on loading.
        {"RightCollapsesASelectionToItsEnd",
         selection({mid, mid + 5}),
         {kRight},
         caretAt(mid + 5),
         after(mid + 5)},
        {"RightStepsOverAWholeEmoji",
         selection(caretAt(emoji())),
         {kRight},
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
        // A header or a footer is no part of the main text; Down from it goes
        // on there: from the header at the page's first line, from the last
        // page's footer at the document's end.
        {"ShiftEndInTheHeaderSelectsItsLine",
         sideText(Side::Header),
         {kShiftEnd},
         {0, static_cast<int32_t>(kHeader.size())},
         kHeader,
         false},
        {"DownHomeFromTheHeaderGoesToThePagesFirstLine",
         sideText(Side::Header),
         {kDown, kHome},
         caretAt(0),
         after(0)},
        {"DownHomeFromTheLastFooterGoesToTheLastLine",
         sideText(Side::Footer),
         {kShiftEnd, kDown, kHome},
         caretAt(startOf(kLast)),
         after(startOf(kLast))},
        {"TheSettersTakeTheCaretBackToTheMainText",
         sideText(Side::Footer),
         {setStart(startOf(kRequest)), setEnd(endOf(kRequest))},
         lineRange(kRequest),
         textOf(kRequest)},
        // Highlights: each one undoable edit (one over several cells too),
        // never a report. Ctrl+Z selects what it undid; of a highlight over
        // several cells, the last cell. The second case goes on from the
        // first.
        {"CtrlZUndoesTheLastHighlightAndSelectsIt",
         selection(caretAt(0)),
         {highlight(lineRange(kOpening)), highlight(cells), kUndo},
         lineRange(kB2),
         textOf(kB2),
         true,
         {lineRange(kOpening)},
         {lineRange(kA1), lineRange(kB1), lineRange(kA2), lineRange(kB2), lineRange(kBudget)}},
        {"CtrlZAgainUndoesTheOneBefore",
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
            case Step::Key:
                word().sendKeyStroke(s.key, s.modifiers, true);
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
            case Step::Highlight:
                word().setHighlightColorIndex(s.range, 7);
                break;
            }
        }
        owed += setters ? 1 : 0;
        settle(owed);
        EXPECT_EQ(reports->selections, owed) << "one report per key, one for the setters";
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
