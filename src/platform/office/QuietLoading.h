#pragma once
// Opening a transcript without a word to the user from the office: a file
// the office doubts (a picture named .doc) must fail with an exception, not
// wait behind a dialog of the office's that the bar would take for a hang.

#include "platform/office/Uno.h"

#include <com/sun/star/task/XInteractionHandler.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

namespace verbalux::office {

// Answers every question of the office with "abort" (or, lacking that, with
// nothing), so the call that asked fails at once.
Reference<css::task::XInteractionHandler> MakeAbortingInteractionHandler();

// False only when the office recognises the file and would open it as
// something other than a text document; an unrecognised file is left to the
// loader, which reports its own failure.
bool OpensAsText(const Reference<css::uno::XComponentContext>& context, const rtl::OUString& url);

} // namespace verbalux::office
