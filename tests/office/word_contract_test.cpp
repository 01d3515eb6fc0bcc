// The word processor's contract held by the real office: the contract's
// transcript written as a Word document by the office's converter and opened
// read-only in one headless office for all the cases.

#include "OfficeTestSupport.h"
#include "contract/WordContract.h"

#include <com/sun/star/text/XTextViewCursorSupplier.hpp>

#include <thread>

namespace verbalux::contract {
namespace {

using namespace office;
using namespace officetest;

QString paragraph(const QString& text) {
    return text.isEmpty()
               ? QStringLiteral("<text:p/>")
               : QStringLiteral("<text:p>") + text.toHtmlEscaped() + QStringLiteral("</text:p>");
}

// The transcript's body: the lines before the table, the table row by row,
// the lines after it.
QString Body() {
    const QStringList lines = MainLines();
    QString body;
    for (int i = 0; i < kA1; ++i)
        body += paragraph(lines[i]) + QLatin1Char('\n');
    body += QStringLiteral("<table:table table:name=\"Interventi\"><table:table-column "
                           "table:number-columns-repeated=\"%1\"/>\n")
                .arg(kTableColumns);
    for (int row = 0; row < kTableRows; ++row) {
        body += QStringLiteral("<table:table-row>");
        for (int column = 0; column < kTableColumns; ++column)
            body += QStringLiteral("<table:table-cell office:value-type=\"string\">") +
                    paragraph(lines[kA1 + row * kTableColumns + column]) +
                    QStringLiteral("</table:table-cell>");
        body += QStringLiteral("</table:table-row>\n");
    }
    body += QStringLiteral("</table:table>\n");
    for (int i = kA1 + kTableRows * kTableColumns; i < kLineCount; ++i)
        body += paragraph(lines[i]) + QLatin1Char('\n');
    return body;
}

class OfficeBackend {
public:
    OfficeBackend() {
        DocConversion conversion(WriteFlatText(dir_.filePath(QStringLiteral("contratto.fodt")),
                                               Body(), paragraph(kHeader), paragraph(kFooter)));
        OfficeOptions options;
        options.headless = true;
        options.profileDir = dir_.filePath(QStringLiteral("profile"));
        word_ = std::make_unique<OfficeWordApplication>(options);
        word_->openDocument(conversion.wait(), true);
    }
    ~OfficeBackend() {
        word_->unsubscribe();
        try {
            word_->quit();
        } catch (const WordError& e) {
            // An office that ended during a case failed that case already.
            ADD_FAILURE() << "quit: " << e.what();
        }
    }

    WordApplication& word() { return *word_; }

    void settle(const std::function<bool()>& reported) {
        pumpUntil(reported, 10000);
        pumpUntil([] { return false; }, 150); // and nothing more
    }

    // Put there by the office's own view cursor, from another thread, as
    // the user's click reaches it (its report follows; nothing reads the
    // selection before it came).
    void caretInto(Side side) {
        const auto [header, footer] = HeaderAndFooter(word_->link());
        const Reference<css::text::XText> text = side == Side::Header ? header : footer;
        ASSERT_TRUE(text.is());
        const auto cursor =
            Reference<css::text::XTextViewCursorSupplier>(word_->link().controller, UNO_QUERY_THROW)
                ->getViewCursor();
        std::thread user([&] { cursor->gotoRange(text->getStart(), false); });
        user.join();
    }

    int highlight(const WordRange& range) { return word_->highlightColorIndex(range); }

private:
    QTemporaryDir dir_;
    std::unique_ptr<OfficeWordApplication> word_;
};

INSTANTIATE_TYPED_TEST_SUITE_P(Office, WordContract, OfficeBackend);

// The office's own: a click into another text is reported even where the
// offset stays (every text's start is 0).
TEST(OfficeWordClicks, AClickIntoAnotherTextAtTheSameOffsetIsReported) {
    OfficeBackend office;
    ReportCounter reports;
    office.word().subscribe(&reports);
    office.word().setSelectionStart(0);
    office.word().setSelectionEnd(0);
    office.settle([&] { return reports.selections > 0; });
    for (const Side side : {Side::Header, Side::Footer}) {
        SCOPED_TRACE(side == Side::Header ? "into the header" : "into the footer");
        reports.selections = 0;
        office.caretInto(side);
        office.settle([&] { return reports.selections > 0; });
        EXPECT_EQ(reports.selections, 1);
        EXPECT_EQ(office.word().selectionRange(), (WordRange{0, 0}));
        EXPECT_FALSE(office.word().selectionInMainStory());
    }
}

} // namespace
} // namespace verbalux::contract
