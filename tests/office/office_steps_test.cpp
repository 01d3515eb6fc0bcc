// The steps the office runs in one call (the library put into it at start)
// against the same steps made call by call, with the real office: the same
// keys over the same document report the same selections and texts, leave
// the same highlights, the same undo steps and the caret in the same place.

#include "OfficeTestSupport.h"

#include <com/sun/star/document/XUndoManagerSupplier.hpp>

#include <gtest/gtest.h>

#include <vector>

namespace verbalux {
namespace {

using namespace office;
using namespace officetest;

struct Report {
    WordRange range;
    QString text;
    bool mainStory = true;
    bool operator==(const Report&) const = default;
};

void PrintTo(const Report& r, std::ostream* os) {
    *os << '[' << r.range.start << ',' << r.range.end << ") \"" << r.text.toStdString() << '"'
        << (r.mainStory ? "" : " (outside the main text)");
}

// What a walk over a document left: every report, the highlights of the
// lines captured, the undo steps, and the selections after undoing.
struct Walk {
    std::vector<Report> reports;
    std::vector<int> highlights;
    std::vector<int> spread;
    int undoSteps = 0;
    std::vector<Report> afterUndo;
    bool stepsInOffice = false;
};

// Captures every line as the bar does (Shift+End, read, highlight, Down,
// Home, each key after the last one's report), then highlights a spread of
// saved spans in one handler as the re-highlighting does, then undoes three
// edits.
Walk WalkDocument(const QString& doc, const QString& profile, bool inOffice, int lines) {
    OfficeOptions options;
    options.headless = true;
    options.profileDir = profile;
    options.stepsInOffice = inOffice;
    OfficeWordApplication word(options);
    EventRecorder events;
    word.subscribe(&events);
    word.openDocument(doc, true);
    Walk walk;
    walk.stepsInOffice = word.stepsRunInOffice();
    const auto report = [&] {
        return Report{word.selectionRange(), word.selectionText(), word.selectionInMainStory()};
    };
    const auto key = [&](WordCommand command) {
        const int before = events.selections();
        word.perform(command);
        EXPECT_TRUE(pumpUntil([&] { return events.selections() > before; }));
        walk.reports.push_back(report());
    };
    word.selectRange({0, 0});
    pump();
    std::vector<WordRange> captured;
    for (int i = 0; i < lines; ++i) {
        key(WordCommand::SelectToLineEnd);
        const Report line = walk.reports.back();
        if (line.mainStory && line.range.end - line.range.start > 2) {
            word.setHighlightColorIndex(line.range, 7);
            captured.push_back(line.range);
        }
        key(WordCommand::GoToNextLine);
        key(WordCommand::GoToLineStart);
    }
    for (const WordRange& r : captured)
        walk.highlights.push_back(word.highlightColorIndex(r));
    const QString all = word.rangeText({0, 1 << 30});
    std::vector<WordRange> spans;
    for (int32_t at = 3; at + 12 < all.size(); at += all.size() / 9) {
        word.setSelectionStart(at);
        word.setSelectionEnd(at + 12);
        spans.push_back(word.selectionRange());
        word.setHighlightColorIndex(spans.back(), 4);
    }
    key(WordCommand::MoveRight);
    for (const WordRange& r : spans)
        walk.spread.push_back(word.highlightColorIndex(r));
    walk.undoSteps =
        Reference<css::document::XUndoManagerSupplier>(word.link().model, UNO_QUERY_THROW)
            ->getUndoManager()
            ->getAllUndoActionTitles()
            .getLength();
    for (int i = 0; i < 3; ++i) {
        key(WordCommand::UndoLastEdit);
        walk.afterUndo.push_back(walk.reports.back());
    }
    word.unsubscribe();
    word.quit();
    return walk;
}

void ExpectSameWalk(const QString& doc, const QTemporaryDir& dir, int lines) {
    const Walk byCalls = WalkDocument(doc, dir.filePath(QStringLiteral("calls")), false, lines);
    const Walk inOffice = WalkDocument(doc, dir.filePath(QStringLiteral("steps")), true, lines);
    EXPECT_FALSE(byCalls.stepsInOffice);
    ASSERT_TRUE(inOffice.stepsInOffice) << "the office did not take the step library";
    ASSERT_EQ(inOffice.reports.size(), byCalls.reports.size());
    for (size_t i = 0; i < byCalls.reports.size(); ++i)
        EXPECT_EQ(inOffice.reports[i], byCalls.reports[i]) << "report " << i;
    EXPECT_EQ(inOffice.highlights, byCalls.highlights);
    EXPECT_EQ(inOffice.spread, byCalls.spread);
    EXPECT_EQ(inOffice.undoSteps, byCalls.undoSteps);
    EXPECT_EQ(inOffice.afterUndo, byCalls.afterUndo);
    // The walk got somewhere: lines captured and highlighted yellow.
    EXPECT_GE(byCalls.highlights.size(), 4u);
    for (const int h : byCalls.highlights)
        EXPECT_EQ(h, 7);
    for (const int h : byCalls.spread)
        EXPECT_EQ(h, 4);
}

// Wrapped turns, empty paragraphs, accents and emoji (two UTF-16 units each,
// one cursor move) over a text longer than the index's stretch between
// anchors.
TEST(OfficeSteps, PlainTranscriptWalksAlikeEitherWay) {
    QTemporaryDir dir;
    QStringList paragraphs;
    for (int i = 0; i < 14; ++i) {
        paragraphs << WrappedSpeech(1 + i % 4) + (i % 3 == 0 ? QStringLiteral(" 😀 fine.") : "");
        if (i % 4 == 1)
            paragraphs << QString();
    }
    paragraphs << QStringLiteral("Città, perché, però: caffè ☕ e un sorriso 😀.");
    DocConversion conversion(dir.path(), QStringLiteral("seduta"), paragraphs);
    ExpectSameWalk(conversion.wait(), dir, 40);
}

// A table of speakers, a footnote, fields, a picture, a line break and a tab:
// where the library leaves the reading to the link, the result is the same.
TEST(OfficeSteps, RichTranscriptWalksAlikeEitherWay) {
    QTemporaryDir dir;
    const QString body = QStringLiteral(
        R"(<text:p>Seduta del <text:date text:date-value="2026-12-13">13/12/2026</text:date>, pagina <text:page-number text:select-page="current">1</text:page-number> del verbale.</text:p>
<text:p>Il presidente apre la seduta alle ore nove.</text:p>
<table:table table:name="Interventi"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>PRESIDENTE.</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Dichiaro aperta la seduta.</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>ROSSI.</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Concordo.<text:line-break/>Aggiungo una precisione.</text:p></table:table-cell></table:table-row>
</table:table>
<text:p>VERDI. Una nota<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Nota del segretario.</text:p></text:note-body></text:note> e un tab<text:tab/>nel mezzo.</text:p>
<text:p>@LOGO@ Dopo il logo la seduta prosegue.</text:p>
<text:p>Chiusa alle ore dieci.</text:p>)");
    DocConversion conversion(WriteFlatText(dir.filePath(QStringLiteral("seduta.fodt")), body));
    ExpectSameWalk(conversion.wait(), dir, 14);
}

} // namespace
} // namespace verbalux
