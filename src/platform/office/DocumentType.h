#pragma once
// What the office takes a file for, asked before the file is loaded: a
// picture named .doc must not open in another application of the office.

#include "platform/office/Uno.h"

#include <com/sun/star/uno/XComponentContext.hpp>

namespace verbalux::office {

// False only when the office recognises the file and would open it as
// something other than a text document; an unrecognised file is left to the
// loader, which reports its own failure.
bool OpensAsText(const Reference<css::uno::XComponentContext>& context, const rtl::OUString& url);

} // namespace verbalux::office
