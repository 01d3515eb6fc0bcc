#include "platform/office/OfficeSettings.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/frame/XTitle.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/XChangesBatch.hpp>

#include <QDateTime>

namespace verbalux::office {

namespace {

Reference<css::beans::XPropertySet>
configNode(const Reference<css::uno::XComponentContext>& context, const char* path, bool update) {
    const Reference<css::lang::XMultiServiceFactory> provider(
        context->getServiceManager()->createInstanceWithContext(
            ascii("com.sun.star.configuration.ConfigurationProvider"), context),
        UNO_QUERY_THROW);
    css::uno::Sequence<css::uno::Any> args(1);
    args[0] <<= css::beans::NamedValue(ascii("nodepath"), css::uno::Any(ascii(path)));
    return Reference<css::beans::XPropertySet>(
        provider->createInstanceWithArguments(
            ascii(update ? "com.sun.star.configuration.ConfigurationUpdateAccess"
                         : "com.sun.star.configuration.ConfigurationAccess"),
            args),
        UNO_QUERY_THROW);
}

void commit(const Reference<css::beans::XPropertySet>& node) {
    Reference<css::util::XChangesBatch>(node, UNO_QUERY_THROW)->commitChanges();
}

} // namespace

void quietNotices(const Reference<css::uno::XComponentContext>& context) {
    const auto node = configNode(context, "/org.openoffice.Setup/Product", true);
    const sal_Int64 now = QDateTime::currentSecsSinceEpoch();
    node->setPropertyValue(ascii("LastTimeDonateShown"), css::uno::Any(now));
    node->setPropertyValue(ascii("LastTimeGetInvolvedShown"), css::uno::Any(now));
    commit(node);
}

QString productCaption(const Reference<css::uno::XComponentContext>& context) {
    rtl::OUString name;
    configNode(context, "/org.openoffice.Setup/Product", false)
        ->getPropertyValue(ascii("ooName")) >>= name;
    return toQString(name) + QStringLiteral(" Writer");
}

int autoSaveMinutes(const Reference<css::uno::XComponentContext>& context) {
    const auto node = configNode(context, "/org.openoffice.Office.Recovery/AutoSave", false);
    bool enabled = false;
    sal_Int32 minutes = 0;
    node->getPropertyValue(ascii("Enabled")) >>= enabled;
    node->getPropertyValue(ascii("TimeIntervall")) >>= minutes;
    return enabled ? static_cast<int>(minutes) : 0;
}

void setAutoSaveMinutes(const Reference<css::uno::XComponentContext>& context, int minutes) {
    const auto node = configNode(context, "/org.openoffice.Office.Recovery/AutoSave", true);
    node->setPropertyValue(ascii("Enabled"), css::uno::Any(minutes > 0));
    if (minutes > 0)
        node->setPropertyValue(ascii("TimeIntervall"),
                               css::uno::Any(static_cast<sal_Int32>(minutes)));
    commit(node);
}

QString WindowTitle::caption(const Reference<css::uno::XComponentContext>& context) {
    if (!caption_)
        caption_ = productCaption(context);
    return *caption_;
}

void WindowTitle::adopt(const Reference<css::uno::XComponentContext>& context,
                        const Reference<css::frame::XFrame>& frame) {
    if (!caption_)
        caption_ = productCaption(context);
    QString title = toQString(Reference<css::frame::XTitle>(frame, UNO_QUERY_THROW)->getTitle());
    const QString suffix = QStringLiteral(" - ") + productCaption(context);
    if (title.endsWith(suffix))
        title.chop(suffix.size());
    document_ = title;
    apply(frame);
}

void WindowTitle::apply(const Reference<css::frame::XFrame>& frame) {
    if (!frame.is())
        return;
    Reference<css::frame::XTitle>(frame, UNO_QUERY_THROW)
        ->setTitle(toOUString(document_ + QStringLiteral(" - ") + *caption_));
}

} // namespace verbalux::office
