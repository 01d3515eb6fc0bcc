#pragma once
// The jobs the office runs in its own process for the bar, each one call
// from the bar instead of many (their names: JobNames.h).

#include <com/sun/star/lang/IllegalArgumentException.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace verbalux::inside {

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

Reference<css::uno::XInterface>
    SAL_CALL createHighlightJob(const Reference<css::uno::XComponentContext>&);
Reference<css::uno::XInterface>
    SAL_CALL createSelectionJob(const Reference<css::uno::XComponentContext>&);

[[noreturn]] inline void badArgument(const char* what) {
    throw css::lang::IllegalArgumentException(rtl::OUString::createFromAscii(what), {}, 0);
}

} // namespace verbalux::inside
