#include "platform/office/InsideOffice.h"

#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XSingleComponentFactory.hpp>
#include <com/sun/star/loader/XImplementationLoader.hpp>
#include <com/sun/star/registry/XRegistryKey.hpp>

#include <QFileInfo>
#include <QUrl>

#include <cstdio>

namespace verbalux::office {

namespace {

constexpr char kHighlightJob[] = "org.verbalux.office.HighlightJob";

css::beans::NamedValue named(const char* name, const css::uno::Any& value) {
    return css::beans::NamedValue(ascii(name), value);
}

} // namespace

QString InsideLibrary() {
    const QString built = QString::fromUtf8(VERBALUX_INSIDE_BUILT);
    if (QFileInfo(built).isFile())
        return built;
    const QFileInfo program(QStringLiteral("/proc/self/exe"));
    const QFileInfo installed(program.canonicalFilePath().section(QLatin1Char('/'), 0, -2) +
                              QLatin1Char('/') + QString::fromUtf8(VERBALUX_INSIDE_INSTALLED));
    return installed.isFile() ? installed.absoluteFilePath() : QString();
}

bool InsideOffice::load(const Reference<css::uno::XComponentContext>& office,
                        const QString& library) {
    highlightJob_.clear();
    if (library.isEmpty() || !office.is())
        return false;
    try {
        const auto services = office->getServiceManager();
        const Reference<css::loader::XImplementationLoader> loader(
            services->createInstanceWithContext(ascii("com.sun.star.loader.SharedLibrary"), office),
            UNO_QUERY_THROW);
        const Reference<css::lang::XSingleComponentFactory> factory(
            loader->activate(ascii(kHighlightJob), {},
                             toOUString(QUrl::fromLocalFile(library).toString()), {}),
            UNO_QUERY_THROW);
        highlightJob_.set(factory->createInstanceWithContext(office), UNO_QUERY_THROW);
        return true;
    } catch (const css::uno::Exception& e) {
        std::fprintf(stderr, "verbalux: the office did not load %s (%s): calling it step by step\n",
                     library.toLocal8Bit().constData(), toUtf8(e.Message).c_str());
        return false;
    }
}

void InsideOffice::highlight(const Reference<css::uno::XInterface>& document,
                             const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& spans,
                             int32_t colour) {
    const css::beans::NamedValue arguments[] = {
        named("Document", css::uno::Any(document)),
        named("Colour", css::uno::Any(sal_Int32(colour))),
        named("Spans", css::uno::Any(spans)),
    };
    highlightJob_->execute(css::uno::Sequence<css::beans::NamedValue>(arguments, 3));
}

} // namespace verbalux::office
