#pragma once
// Opening a file as a text document. What the office takes a file for is
// asked before the file is loaded: a picture named .doc must not open in
// another application of the office.

#include "platform/office/OfficeLink.h"
#include "platform/office/Uno.h"

#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

namespace verbalux::office {

// False only when the office recognises the file and would open it as
// something other than a text document; an unrecognised file is left to the
// loader, which reports its own failure.
bool OpensAsText(const Reference<css::uno::XComponentContext>& context, const rtl::OUString& url);

// Loads a file in a frame of its own, its macros disabled, the office's
// questions declined; throws DocumentError when it is not a text document or
// cannot be read or loaded.
Reference<css::text::XTextDocument> loadTextDocument(const OfficeLink& link, const QString& path,
                                                     bool readOnly, bool hidden);

} // namespace verbalux::office
