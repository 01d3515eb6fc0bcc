#include "platform/office/DocumentType.h"
#include "platform/office/OfficeListeners.h"

#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>

namespace verbalux::office {

namespace {

// The value of one named property in a list of them, or an empty string.
rtl::OUString Named(const css::uno::Sequence<css::beans::PropertyValue>& values, const char* name) {
    rtl::OUString value;
    for (const auto& v : values)
        if (v.Name.equalsAscii(name))
            v.Value >>= value;
    return value;
}

css::uno::Sequence<css::beans::PropertyValue> Entry(const Reference<css::uno::XInterface>& registry,
                                                    const rtl::OUString& name) {
    css::uno::Sequence<css::beans::PropertyValue> values;
    const Reference<css::container::XNameAccess> names(registry, UNO_QUERY);
    if (names.is() && !name.isEmpty() && names->hasByName(name))
        names->getByName(name) >>= values;
    return values;
}

} // namespace

bool OpensAsText(const Reference<css::uno::XComponentContext>& context, const rtl::OUString& url) {
    const auto factory = context->getServiceManager();
    const Reference<css::document::XTypeDetection> detection(
        factory->createInstanceWithContext(ascii("com.sun.star.document.TypeDetection"), context),
        UNO_QUERY_THROW);
    auto descriptor = properties({
        property("URL", css::uno::Any(url)),
        property("InteractionHandler", css::uno::Any(Reference<css::task::XInteractionHandler>(
                                           new DecliningInteractionHandler))),
    });
    const rtl::OUString type = detection->queryTypeByDescriptor(descriptor, true);
    if (type.isEmpty())
        return true;
    const rtl::OUString filter = Named(Entry(detection, type), "PreferredFilter");
    const Reference<css::uno::XInterface> filters =
        factory->createInstanceWithContext(ascii("com.sun.star.document.FilterFactory"), context);
    const rtl::OUString service = Named(Entry(filters, filter), "DocumentService");
    // Writer's own documents, its web and master documents.
    return service.isEmpty() || service.startsWith("com.sun.star.text.");
}

} // namespace verbalux::office
