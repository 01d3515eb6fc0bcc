// Runs inside the office's own process: where the view's selection starts,
// as the bar's text index needs it, and what it spells. From the bar this
// takes eight calls or more; here one.
//
// Arguments (named values):
//   "View"     the view cursor
//   "Body"     the document's text
//   "Anchors"  anchors of the body in the text's order
//   "Cells"    whether the main text has table cells
// Returns a sequence: where the start was found (0 in the body, 1 in a table
// cell, 2 elsewhere or before the first anchor), the last anchor at or
// before it (in the body), the length of the text from that anchor or from
// the cell's start to it, the table's and the cell's names, the selected
// text and whether the selection is collapsed.

#include "Jobs.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextRangeCompare.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <cppuhelper/implbase1.hxx>

namespace verbalux::inside {

namespace {

enum Found : sal_Int32 { kInBody = 0, kInCell = 1, kElsewhere = 2 };

class SelectionJob : public cppu::WeakImplHelper1<css::task::XJob> {
public:
    Any SAL_CALL execute(const Sequence<css::beans::NamedValue>& arguments) override {
        Reference<css::text::XTextViewCursor> view;
        Reference<css::text::XText> body;
        Sequence<Reference<css::text::XTextRange>> anchors;
        bool cells = false;
        for (const auto& a : arguments) {
            if (a.Name == "View")
                a.Value >>= view;
            else if (a.Name == "Body")
                a.Value >>= body;
            else if (a.Name == "Anchors")
                a.Value >>= anchors;
            else if (a.Name == "Cells")
                a.Value >>= cells;
        }
        const Reference<css::text::XTextRangeCompare> compare(body, UNO_QUERY);
        if (!view.is() || !compare.is() || anchors.getLength() == 0 || !anchors[0].is())
            badArgument("a view cursor, the body and an anchor are needed");

        const Reference<css::text::XTextRange> start = view->getStart();
        sal_Int32 found = kElsewhere;
        sal_Int32 anchor = -1;
        sal_Int32 length = 0;
        rtl::OUString table, cell;
        if (cells) {
            const Reference<css::beans::XPropertySet> properties(start, UNO_QUERY_THROW);
            const Reference<css::beans::XPropertySet> inCell(properties->getPropertyValue("Cell"),
                                                             UNO_QUERY);
            if (inCell.is()) {
                inCell->getPropertyValue("CellName") >>= cell;
                const Reference<css::container::XNamed> named(
                    properties->getPropertyValue("TextTable"), UNO_QUERY_THROW);
                table = named->getName();
                const auto c = start->getText()->createTextCursorByRange(start);
                c->gotoStart(true);
                length = c->getString().getLength();
                found = kInCell;
            }
        }
        if (found == kElsewhere) {
            try {
                sal_Int32 n = 0;
                while (n < anchors.getLength() &&
                       compare->compareRegionStarts(anchors[n], start) >= 0)
                    ++n;
                if (n > 0) {
                    anchor = n - 1;
                    const auto c = body->createTextCursorByRange(anchors[anchor]);
                    c->gotoRange(start, true);
                    length = c->getString().getLength();
                    found = kInBody;
                }
            } catch (const css::lang::IllegalArgumentException&) {
                // Not in the body: a header, a footer, a footnote.
            }
        }
        const Any result[] = {Any(found),
                              Any(anchor),
                              Any(length),
                              Any(table),
                              Any(cell),
                              Any(view->getString()),
                              Any(bool(view->isCollapsed()))};
        return Any(Sequence<Any>(result, 7));
    }
};

} // namespace

Reference<css::uno::XInterface>
    SAL_CALL createSelectionJob(const Reference<css::uno::XComponentContext>&) {
    return static_cast<cppu::OWeakObject*>(new SelectionJob);
}

} // namespace verbalux::inside
