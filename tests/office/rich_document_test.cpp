// Syncing a transcript that holds more than plain paragraphs, with the real
// office: a table of speakers and their words, a header and a footer with
// fields, a footnote, fields in the text, a picture, a manual line break and
// a tab. Rows in the table sync like body lines; a line in a header or a
// footnote records nothing. The offsets written read back to the same text
// when the recording is opened again, and the yellow lands on that text.

#include "OfficeTestSupport.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "platform/office/OfficeLink.h"
#include "windows/UnitCtrlRowSync.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XPageCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextTable.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <QListWidget>
#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace verbalux {
namespace {

using namespace office;
using namespace officetest;
using namespace fakes;

const char* const kBody =
    R"(<text:p>Seduta del <text:date text:date-value="2026-12-13">13/12/2026</text:date>, pagina <text:page-number text:select-page="current">1</text:page-number> del verbale.</text:p>
<text:p>Il presidente apre la seduta alle ore nove.</text:p>
<table:table table:name="Interventi"><table:table-column table:number-columns-repeated="2"/>
<table:table-row><table:table-cell office:value-type="string"><text:p>PRESIDENTE.</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Dichiaro aperta la seduta.</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>ROSSI.</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Chiedo la parola sull'ordine dei lavori.</text:p></table:table-cell></table:table-row>
<table:table-row><table:table-cell office:value-type="string"><text:p>BIANCHI.</text:p></table:table-cell><table:table-cell office:value-type="string"><text:p>Concordo con il collega.<text:line-break/>Aggiungo una precisione.</text:p></table:table-cell></table:table-row>
</table:table>
<text:p>VERDI. Una nota<text:note text:id="n1" text:note-class="footnote"><text:note-citation>1</text:note-citation><text:note-body><text:p>Nota del segretario generale.</text:p></text:note-body></text:note> e un tab<text:tab/>nel mezzo.</text:p>
<text:p>@LOGO@ Dopo il logo la seduta prosegue.</text:p>
<text:p>Chiusa il <text:date text:date-value="2026-12-13">13/12/2026</text:date> alle ore dieci.</text:p>)";

class RichDocument : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        DocConversion conversion(
            WriteFlatText(dir.filePath(QStringLiteral("seduta.fodt")), body()));
        mp3 = RecordingFor(fake, conversion.wait());
        w = BarWithOffice(fake, dir);
        open();
    }
    void TearDown() override { w.frmMain->ChiudeTutto(); }
    virtual QString body() const { return QString::fromUtf8(kBody); }

    TfrmMain& bar() { return *w.frmMain; }
    OfficeWordApplication& word() { return dynamic_cast<OfficeWordApplication&>(*bar().WordApp); }
    const OfficeLink& link() { return word().link(); }

    void open() {
        bar().ImpostaFileAttuale(mp3);
        ASSERT_NE(bar().WordApp, nullptr) << fake.dialogs.texts().join("|").toStdString();
        pump();
    }

    std::vector<SyncRecord> rows() {
        std::vector<SyncRecord> out;
        for (const SyncRecord& row : bar().syncRows().records())
            out.push_back(row);
        return out;
    }
    QStringList reviewRows() {
        QStringList out;
        const QListWidget* list = w.FormCtrlRowSync->JvFixedCheckListBoxRowSync;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }

    // Presses "Sincronizza" and lets the report and the keys after it run.
    void press() {
        bar().BtnSincClick();
        pump();
        pump();
    }

    // The caret put into a text of the document by the office itself, as a
    // click would.
    void caretInto(const Reference<css::text::XText>& text, const std::function<bool()>& arrived) {
        const auto cursor =
            Reference<css::text::XTextViewCursorSupplier>(link().controller, UNO_QUERY_THROW)
                ->getViewCursor();
        bar().WordApp->setSelectionStart(0);
        bar().WordApp->setSelectionEnd(0);
        pump();
        ASSERT_TRUE(bar().WordApp->selectionInMainStory());
        std::thread user([&] { cursor->gotoRange(text->getStart(), false); });
        user.join();
        ASSERT_TRUE(pumpUntil(arrived));
        pump();
    }

    Reference<css::text::XText> cell(const char* name) {
        // The one table (the Word format does not keep its name).
        const auto tables = Reference<css::text::XTextTablesSupplier>(link().model, UNO_QUERY_THROW)
                                ->getTextTables();
        const Reference<css::text::XTextTable> table(
            tables->getByName(tables->getElementNames()[0]), UNO_QUERY_THROW);
        return Reference<css::text::XText>(table->getCellByName(ascii(name)), UNO_QUERY_THROW);
    }

    std::pair<Reference<css::text::XText>, Reference<css::text::XText>> headerAndFooter() {
        return HeaderAndFooter(link());
    }

    // The background of a whole text, read from the office itself.
    static sal_Int32 background(const Reference<css::text::XText>& text) {
        const auto c = text->createTextCursorByRange(Reference<css::text::XTextRange>(text.get()));
        sal_Int32 colour = -2;
        Reference<css::beans::XPropertySet>(c, UNO_QUERY_THROW)
            ->getPropertyValue(ascii("CharBackColor")) >>= colour;
        return colour;
    }

    QTemporaryDir dir;
    TestPlatform fake;
    QString mp3;
    ProgramWindows w;
};

// The main text is the office's own text, table cells included. Pressed
// line by line from the top, "Sincronizza" captures the body lines with
// fields and goes down into the table's first column; from a cell of the
// words' column it captures each cell's lines (two where a line break splits
// one), leaves the table, and captures the line with a footnote's mark and a
// tab, the line after a picture and the last one. Each row's offsets select
// exactly the text captured and the yellow lands on it; after opening the
// recording again the saved rows highlight the same texts.
TEST_F(RichDocument, LineByLineThroughATableFieldsAndAPicture) {
    const QString all = bar().WordApp->rangeText({0, 1 << 20});
    EXPECT_EQ(all, toQString(Reference<css::text::XTextDocument>(link().model, UNO_QUERY_THROW)
                                 ->getText()
                                 ->getString()));
    bar().btnPlayClick();
    const auto capture = [&](int lines) {
        for (int i = 0; i < lines; ++i) {
            fake.audio->advance(1000);
            press();
        }
    };
    bar().WordApp->setSelectionStart(0);
    bar().WordApp->setSelectionEnd(0);
    pump();
    capture(3);
    const int32_t words = all.indexOf(QStringLiteral("Dichiaro aperta la seduta."));
    caretInto(cell("B1"), [&] { return bar().WS.SelStart == words; });
    EXPECT_TRUE(bar().WordApp->selectionInMainStory());
    capture(7);
    EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.texts().join("|").toStdString();

    const std::vector<SyncRecord> captured = rows();
    const QStringList texts = reviewRows();
    const std::vector<const char*> expected = {"Seduta del ",
                                               "Il presidente apre la seduta alle ore nove.",
                                               "PRESIDENTE.",
                                               "Dichiaro aperta la seduta.",
                                               "Chiedo la parola sull'ordine dei lavori.",
                                               "Concordo con il collega.",
                                               "Aggiungo una precisione.",
                                               "VERDI. Una nota",
                                               "Dopo il logo la seduta prosegue.",
                                               "alle ore dieci."};
    ASSERT_EQ(texts.size(), static_cast<qsizetype>(captured.size()));
    ASSERT_EQ(captured.size(), expected.size()) << texts.join(QLatin1Char('|')).toStdString();
    for (size_t i = 0; i < captured.size(); ++i) {
        const WordRange r{int32_t(captured[i].start), int32_t(captured[i].end)};
        EXPECT_TRUE(texts[qsizetype(i)].contains(QString::fromUtf8(expected[i])))
            << texts[qsizetype(i)].toStdString();
        EXPECT_EQ(CleanRowText(bar().WordApp->rangeText(r), 1), texts[qsizetype(i)]) << i;
        EXPECT_EQ(word().highlightColorIndex(r), 7) << texts[qsizetype(i)].toStdString();
    }
    EXPECT_EQ(background(cell("B1")), 0xFFFF00);
    EXPECT_NE(background(cell("B2")), background(cell("A2")));

    // Opened again: the saved rows come back on the same texts.
    bar().ChiudeTutto();
    open();
    ASSERT_TRUE(bar().WS.SyncFileLoaded);
    fake.dialogs.answers.push_back(MsgResult::Ok);
    bar().btnCaricaRigheClick();
    pump();
    EXPECT_EQ(reviewRows(), texts);
    for (const SyncRecord& r : captured)
        EXPECT_EQ(word().highlightColorIndex({int32_t(r.start), int32_t(r.end)}), 7) << r.start;
}

// A line in the header, the footer or a footnote records nothing: no row, no
// yellow, and the request is dropped. The caret goes on in the main text:
// from the header at the page's first line, from the footnote at the line
// below its mark, from the footer of the last page at the last line, where
// it comes to rest (the office's own Down on a last line goes to its end,
// and the Home after it back, for ever); there the next press records.
TEST_F(RichDocument, HeaderFooterAndFootnoteLinesRecordNothingAndTheCaretGoesOn) {
    bar().btnPlayClick();
    const auto [header, footer] = headerAndFooter();
    ASSERT_TRUE(header.is());
    ASSERT_TRUE(footer.is());
    const Reference<css::text::XText> footnote(
        Reference<css::text::XFootnotesSupplier>(link().model, UNO_QUERY_THROW)
            ->getFootnotes()
            ->getByIndex(0),
        UNO_QUERY_THROW);

    const QString all = bar().WordApp->rangeText({0, 1 << 20});
    const struct {
        Reference<css::text::XText> text;
        int32_t next;
    } cases[] = {
        {header, 0},
        {footnote, int32_t(all.indexOf(QStringLiteral(" Dopo il logo")))},
        {footer, int32_t(all.indexOf(QStringLiteral("Chiusa il")))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(toQString(c.text->getString()).toStdString());
        bar().WS.Capture.lastCaptured = {-1, -1};
        caretInto(c.text, [&] { return !bar().WordApp->selectionInMainStory(); });
        EXPECT_FALSE(bar().WordApp->selectionInMainStory());
        const qsizetype before = bar().syncRows().size();
        fake.audio->advance(1000);
        press();
        EXPECT_EQ(bar().syncRows().size(), before);
        EXPECT_FALSE(bar().WS.Capture.requested);
        EXPECT_NE(background(c.text), 0xFFFF00);
        EXPECT_TRUE(bar().WordApp->selectionInMainStory());
        EXPECT_EQ(bar().WS.SelStart, c.next);
        press();
        ASSERT_EQ(bar().syncRows().size(), before + 1);
        EXPECT_EQ(rows().back().start, c.next);
    }
}

// Two pages of plain lines: from the first page's footer the caret goes on
// at the second page's first line.
class TwoPageDocument : public RichDocument {
protected:
    QString body() const override {
        QString text;
        for (int i = 1; i <= 90; ++i)
            text += QStringLiteral("<text:p>Riga %1 del verbale.</text:p>\n").arg(i);
        return text;
    }
};

TEST_F(TwoPageDocument, FromTheFirstPagesFooterTheCaretGoesOnAtTheNextPage) {
    bar().btnPlayClick();
    const auto [header, footer] = headerAndFooter();
    ASSERT_TRUE(footer.is());
    caretInto(footer, [&] { return !bar().WordApp->selectionInMainStory(); });
    const Reference<css::text::XPageCursor> page(
        Reference<css::text::XTextViewCursorSupplier>(link().controller, UNO_QUERY_THROW)
            ->getViewCursor(),
        UNO_QUERY_THROW);
    ASSERT_EQ(page->getPage(), 1);
    press();
    EXPECT_TRUE(bar().syncRows().isEmpty());
    ASSERT_TRUE(bar().WordApp->selectionInMainStory());
    EXPECT_EQ(page->getPage(), 2);
    const QString all = bar().WordApp->rangeText({0, 1 << 20});
    const int32_t at = bar().WS.SelStart;
    ASSERT_GT(at, 0);
    EXPECT_EQ(all[at - 1], QLatin1Char('\n')) << "a line's start";
    press();
    ASSERT_EQ(bar().syncRows().size(), 1);
    EXPECT_EQ(rows().back().start, at);
}

} // namespace
} // namespace verbalux
