#pragma once
// Key strokes as Word takes them, played on the office's view cursor: the
// caret moves the program makes after a synchronisation, and undo.

#include "platform/office/OfficeKeyCodes.h"
#include "platform/office/OfficeView.h"
#include "platform/office/Uno.h"

#include <com/sun/star/frame/XModel.hpp>

#include <cstdint>

namespace verbalux::office {

// Plays a Windows key code with keymod modifiers: End, Home, Down and Right
// (with Shift, extending the selection) and Ctrl+Z; other keys do nothing.
void pressKey(DocumentView& view, const Reference<css::frame::XModel>& model, uint16_t key,
              uint8_t modifiers);

} // namespace verbalux::office
