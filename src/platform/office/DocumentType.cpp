/*
 * Asks the office what a file is, then loads it as a text document. OpensAsText asks the
 * TypeDetection service for the file's type. It follows that type's PreferredFilter to the
 * filter's DocumentService, and it accepts text services or anything it cannot resolve.
 * loadTextDocument builds the load arguments and calls OpensAsText before the desktop's component
 * loader. It turns load failures and non-text results into DocumentError. Both functions pass a
 * DecliningInteractionHandler, so the office puts no question to the user.
 */
#include "platform/office/DocumentType.h"
#include "platform/office/OfficeListeners.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include <QFileInfo>
#include <QUrl>

namespace verbalux::office {

namespace {

// The value of one named property in a list of them, or an empty string.
rtl::OUString Named(const css::uno::Sequence<css::beans::PropertyValue>& values, const char* name) {
    // If a name appears twice, the last match wins; a value that is not a string leaves the result
    // as it was, so it stays empty.
    rtl::OUString value;
    for (const auto& v : values)
        if (v.Name.equalsAscii(name))
            v.Value >>= value;
    return value;
}

css::uno::Sequence<css::beans::PropertyValue> Entry(const Reference<css::uno::XInterface>& registry,
                                                    const rtl::OUString& name) {
    css::uno::Sequence<css::beans::PropertyValue> values;
    // A registry without name access, an empty name or an unknown name all give an empty sequence,
    // and Named then answers an empty string.
    const Reference<css::container::XNameAccess> names(registry, UNO_QUERY);
    if (names.is() && !name.isEmpty() && names->hasByName(name))
        names->getByName(name) >>= values;
    return values;
}

} // namespace

bool OpensAsText(const Reference<css::uno::XComponentContext>& context, const rtl::OUString& url) {
    const auto factory = context->getServiceManager();
    // UNO_QUERY_THROW throws when the detection service is missing, instead of going on with a
    // null reference.
    const Reference<css::document::XTypeDetection> detection(
        factory->createInstanceWithContext(ascii("com.sun.star.document.TypeDetection"), context),
        UNO_QUERY_THROW);
    auto descriptor = properties({
        property("URL", css::uno::Any(url)),
        property("InteractionHandler", css::uno::Any(Reference<css::task::XInteractionHandler>(
                                           new DecliningInteractionHandler))),
    });
    // true allows deep detection, which looks at the file's content and not only its name.
    const rtl::OUString type = detection->queryTypeByDescriptor(descriptor, true);
    if (type.isEmpty())
        return true;
    // The chain runs type, then PreferredFilter, then DocumentService. A filter for
    // "com.sun.star.text.TextDocument" passes; one for "com.sun.star.sheet.SpreadsheetDocument"
    // does not.
    const rtl::OUString filter = Named(Entry(detection, type), "PreferredFilter");
    const Reference<css::uno::XInterface> filters =
        factory->createInstanceWithContext(ascii("com.sun.star.document.FilterFactory"), context);
    const rtl::OUString service = Named(Entry(filters, filter), "DocumentService");
    // Writer's own documents, its web and master documents.
    return service.isEmpty() || service.startsWith("com.sun.star.text.");
}

Reference<css::text::XTextDocument> loadTextDocument(const OfficeLink& link, const QString& path,
                                                     bool readOnly, bool hidden) {
    const QFileInfo file(path);
    // Throws when the desktop offers no component loader.
    const Reference<css::frame::XComponentLoader> loader(link.desktop, UNO_QUERY_THROW);
    auto args = properties({
        property("ReadOnly", css::uno::Any(readOnly)),
        property("Hidden", css::uno::Any(hidden)),
        // A transcript's macros never run.
        property("MacroExecutionMode", css::uno::Any(sal_Int16(0))),
        property("UpdateDocMode", css::uno::Any(sal_Int16(0))),
        property("LockEditDoc", css::uno::Any(readOnly)),
        property("InteractionHandler", css::uno::Any(Reference<css::task::XInteractionHandler>(
                                           new DecliningInteractionHandler))),
    });
    // FullyEncoded percent-encodes spaces and non-ASCII characters, so the office receives a valid
    // file URL.
    const auto url = QUrl::fromLocalFile(file.absoluteFilePath()).toString(QUrl::FullyEncoded);
    // Asked first: loading a picture would bring up another application.
    if (!OpensAsText(link.context, toOUString(url)))
        throw DocumentError("not a text document: " + path.toStdString());
    Reference<css::lang::XComponent> component;
    try {
        // "_blank" opens the file in a new frame. Exceptions other than the two caught below pass
        // through unchanged.
        component = loader->loadComponentFromURL(toOUString(url), ascii("_blank"), 0, args);
    } catch (const css::lang::IllegalArgumentException& e) {
        throw DocumentError("the document cannot be loaded: " + toUtf8(e.Message));
    } catch (const css::io::IOException& e) {
        throw DocumentError("the document cannot be read: " + toUtf8(e.Message));
    }
    // Detection may still let through a component that is not a text document.
    const Reference<css::text::XTextDocument> document(component, UNO_QUERY);
    if (!document.is()) {
        // The component is closed before the throw, so it does not stay open in its frame.
        if (const Reference<css::util::XCloseable> c{component, UNO_QUERY}; c.is())
            c->close(true);
        throw DocumentError("not a text document: " + path.toStdString());
    }
    return document;
}

} // namespace verbalux::office
