#pragma once
// Jobs the office runs in its own process (inside/): a thousand highlights in
// one call instead of four calls each, the selection read in one call instead
// of eight. The code is loaded into the office the link is connected to;
// where it cannot be (the library missing, the office refusing it) the link
// makes the same calls itself.

#include "platform/office/Uno.h"

#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

#include <vector>

namespace verbalux::office {

// The library the office loads: the build's, else the one installed beside
// the program; empty when neither is there.
QString InsideLibrary();

class InsideOffice {
public:
    // Loads the jobs into the office behind the context; false when it
    // cannot, and the link goes on without them.
    bool load(const Reference<css::uno::XComponentContext>& office, const QString& library);
    bool loaded() const { return highlightJob_.is() && selectionJob_.is(); }

    // Highlights the spans (each a sequence of the pieces the job takes) in
    // the document; each span is its own undo step.
    void highlight(const Reference<css::uno::XInterface>& document,
                   const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& spans,
                   int32_t colour);

    // Where the view's selection starts: in the body after one of the anchors
    // (given in the text's order), or in a table cell; and what it spells.
    struct Selection {
        enum Where { InBody, InCell, Elsewhere } where = Elsewhere;
        size_t anchor = 0;  // in the body: the last anchor at or before it
        int32_t length = 0; // UTF-16 units from that anchor or the cell's start
        QString table;
        QString cell;
        rtl::OUString selected;
        bool collapsed = true;
    };
    Selection findSelection(const Reference<css::text::XTextViewCursor>& view,
                            const Reference<css::text::XText>& body,
                            const std::vector<Reference<css::text::XTextRange>>& anchors,
                            bool cells);

private:
    Reference<css::task::XJob> highlightJob_;
    Reference<css::task::XJob> selectionJob_;
};

} // namespace verbalux::office
