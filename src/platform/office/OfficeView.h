#pragma once
// The open document's view as the link drives it: the view cursor in its
// three guises, the selection, the undo stack, the window, and the main
// text's offsets.

#include "platform/office/OfficeLink.h"
#include "platform/office/TextIndex.h"
#include "platform/office/Uno.h"

#include <com/sun/star/awt/XWindow.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/document/XUndoManager.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/text/XTextViewCursor.hpp>
#include <com/sun/star/view/XLineCursor.hpp>
#include <com/sun/star/view/XSelectionSupplier.hpp>
#include <com/sun/star/view/XViewCursor.hpp>

namespace verbalux::office {

// A cursor is a range; UNO references do not convert to a base on their own.
inline Reference<css::text::XTextRange> asRange(const Reference<css::text::XTextCursor>& cursor) {
    return Reference<css::text::XTextRange>(cursor.get());
}

struct DocumentView {
    Reference<css::text::XText> text;
    Reference<css::text::XTextViewCursor> viewCursor;
    Reference<css::view::XLineCursor> lineCursor;
    Reference<css::view::XViewCursor> screenCursor;
    Reference<css::view::XSelectionSupplier> selection;
    Reference<css::document::XUndoManager> undoManager;
    Reference<css::awt::XWindow> window;
    TextIndex index;

    // One cursor, reused, for the spans highlighted by offsets.
    Reference<css::text::XTextCursor> spanCursor;
    Reference<css::beans::XPropertySet> spanProperties;

    // Takes the view of a document just loaded (the link's model, controller
    // and frame are set) and indexes its main text.
    void open(const OfficeLink& link, const Reference<css::text::XTextDocument>& document);
    // Reads the main text again.
    void buildIndex(const Reference<css::frame::XModel>& model);
    void clear();

    // The X window of the view's frame; 0 without one (headless).
    WordWindowHandle windowHandle() const;
};

} // namespace verbalux::office
