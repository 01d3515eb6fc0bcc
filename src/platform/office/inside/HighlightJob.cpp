// Runs inside the office's own process. The bar hands it a batch of spans to
// highlight in one call; each span is still its own undo step. Called from
// the bar one span at a time, a highlight costs four calls across the
// processes; here it costs none.
//
// Arguments (named values):
//   "Document"  the text document (its undo manager groups a span's pieces)
//   "Colour"    the background colour, RGB, or -1 for none
//   "Spans"     one sequence per span, four values per piece of it:
//               the piece's text, an anchor in that text, the cursor moves
//               from the anchor to the piece's start, and the piece's length
//               in cursor moves
// Returns the number of spans highlighted.

#include "Jobs.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <cppuhelper/implbase1.hxx>

#include <algorithm>
#include <limits>

namespace verbalux::inside {

namespace {

// False when the text ended first.
bool moveRight(const Reference<css::text::XTextCursor>& cursor, sal_Int32 count, bool expand) {
    constexpr sal_Int32 step = std::numeric_limits<sal_Int16>::max();
    while (count > 0) {
        const sal_Int32 n = std::min(count, step);
        if (!cursor->goRight(static_cast<sal_Int16>(n), expand))
            return false;
        count -= n;
    }
    return true;
}

class HighlightJob : public cppu::WeakImplHelper1<css::task::XJob> {
public:
    Any SAL_CALL execute(const Sequence<css::beans::NamedValue>& arguments) override {
        Reference<css::document::XUndoManager> undo;
        sal_Int32 colour = -1;
        Sequence<Sequence<Any>> spans;
        for (const auto& a : arguments) {
            if (a.Name == "Document") {
                const Reference<css::document::XUndoManagerSupplier> supplier(a.Value, UNO_QUERY);
                if (supplier.is())
                    undo = supplier->getUndoManager();
            } else if (a.Name == "Colour") {
                a.Value >>= colour;
            } else if (a.Name == "Spans") {
                a.Value >>= spans;
            }
        }
        if (!undo.is())
            badArgument("a text document is needed");

        // One cursor per text, moved from span to span: on from the last
        // piece when the next one lies further from the same anchor (rows
        // come in the text's order, mostly a line apart).
        Reference<css::text::XText> cursorText;
        Reference<css::text::XTextCursor> cursor;
        Reference<css::beans::XPropertySet> properties;
        Reference<css::text::XTextRange> lastAnchor;
        sal_Int32 lastEnd = 0;
        const Any value(colour);
        sal_Int32 done = 0;
        for (const Sequence<Any>& span : spans) {
            // A span with no piece (nothing of the main text) changes nothing.
            if (span.getLength() % 4 != 0)
                badArgument("a span is four values per piece");
            const bool several = span.getLength() > 4;
            if (several)
                undo->enterUndoContext("Evidenziazione");
            for (sal_Int32 i = 0; i < span.getLength(); i += 4) {
                Reference<css::text::XText> text;
                Reference<css::text::XTextRange> anchor;
                sal_Int32 skip = 0, length = 0;
                if (!(span[i] >>= text) || !(span[i + 1] >>= anchor) || !(span[i + 2] >>= skip) ||
                    !(span[i + 3] >>= length) || !text.is() || !anchor.is())
                    badArgument("a piece is a text, an anchor and two counts");
                bool reached = true;
                if (text != cursorText) {
                    cursor = text->createTextCursorByRange(anchor);
                    properties.set(cursor, UNO_QUERY_THROW);
                    cursorText = text;
                    reached = moveRight(cursor, skip, false);
                } else if (anchor == lastAnchor && skip >= lastEnd) {
                    cursor->collapseToEnd();
                    reached = moveRight(cursor, skip - lastEnd, false);
                } else {
                    cursor->gotoRange(anchor, false);
                    reached = moveRight(cursor, skip, false);
                }
                reached = reached && moveRight(cursor, length, true);
                properties->setPropertyValue("CharBackColor", value);
                // Where the text ended early, the cursor is not where the
                // counts say: the next piece starts from its anchor.
                lastAnchor = reached ? anchor : Reference<css::text::XTextRange>();
                lastEnd = skip + length;
            }
            if (several)
                undo->leaveUndoContext();
            ++done;
        }
        return Any(done);
    }
};

} // namespace

Reference<css::uno::XInterface>
    SAL_CALL createHighlightJob(const Reference<css::uno::XComponentContext>&) {
    return static_cast<cppu::OWeakObject*>(new HighlightJob);
}

} // namespace verbalux::inside
