#include "platform/office/OfficeView.h"

#include <com/sun/star/awt/SystemDependentXWindow.hpp>
#include <com/sun/star/awt/XSystemDependentWindowPeer.hpp>
#include <com/sun/star/document/XUndoManagerSupplier.hpp>
#include <com/sun/star/lang/SystemDependent.hpp>
#include <com/sun/star/text/XTextTablesSupplier.hpp>
#include <com/sun/star/text/XTextViewCursorSupplier.hpp>
#include <rtl/process.h>

namespace verbalux::office {

void DocumentView::open(const OfficeLink& link,
                        const Reference<css::text::XTextDocument>& document) {
    window = link.frame->getContainerWindow();
    text = document->getText();
    viewCursor = Reference<css::text::XTextViewCursorSupplier>(link.controller, UNO_QUERY_THROW)
                     ->getViewCursor();
    lineCursor.set(viewCursor, UNO_QUERY_THROW);
    screenCursor.set(viewCursor, UNO_QUERY_THROW);
    selection.set(link.controller, UNO_QUERY_THROW);
    undoManager = Reference<css::document::XUndoManagerSupplier>(link.model, UNO_QUERY_THROW)
                      ->getUndoManager();
    buildIndex(link.model);
    spanCursor = text->createTextCursor();
    spanProperties.set(spanCursor, UNO_QUERY_THROW);
}

void DocumentView::buildIndex(const Reference<css::frame::XModel>& model) {
    const Reference<css::text::XTextTablesSupplier> tables(model, UNO_QUERY);
    index.build(text, tables.is() && tables->getTextTables()->hasElements());
}

void DocumentView::clear() {
    index.clear();
    text.clear();
    viewCursor.clear();
    spanCursor.clear();
    spanProperties.clear();
    lineCursor.clear();
    screenCursor.clear();
    selection.clear();
    undoManager.clear();
    window.clear();
}

WordWindowHandle DocumentView::windowHandle() const {
    const Reference<css::awt::XSystemDependentWindowPeer> peer(window, UNO_QUERY);
    if (!peer.is())
        return 0;
    sal_uInt8 id[16];
    rtl_getGlobalProcessId(id);
    const css::uno::Sequence<sal_Int8> processId(reinterpret_cast<const sal_Int8*>(id), 16);
    css::awt::SystemDependentXWindow x{};
    if (!(peer->getWindowHandle(processId, css::lang::SystemDependent::SYSTEM_XWINDOW) >>= x))
        return 0;
    return static_cast<WordWindowHandle>(x.WindowHandle);
}

} // namespace verbalux::office
