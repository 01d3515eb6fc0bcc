#pragma once
// A range's box on the screen, where the office draws the caret at its ends,
// as the office's accessible text reports the characters' boxes.

#include "platform/WordApplication.h"
#include "platform/office/OfficeLink.h"
#include "platform/office/OfficeSelection.h"
#include "platform/office/OfficeView.h"
#include "platform/office/Uno.h"

#include <com/sun/star/accessibility/XAccessibleContext.hpp>

#include <QRect>

#include <optional>

namespace verbalux::office {

class CaretBox {
public:
    CaretBox(const OfficeLink& link, DocumentView& view, OfficeSelection& selection)
        : link_(link), view_(view), selection_(selection) {}

    // Where the office draws the caret at the range's start (and end, for the
    // width); empty where the office shows no window (headless) or the range
    // is not in view. The selection is put back.
    WordRect rangeRect(const WordRange& range);
    // The document closed.
    void clear();

private:
    std::optional<QRect> caretBox();

    const OfficeLink& link_;
    DocumentView& view_;
    OfficeSelection& selection_;
    // The document view's accessible content and the paragraph that held the
    // caret last.
    Reference<css::accessibility::XAccessibleContext> documentView_;
    Reference<css::accessibility::XAccessibleContext> caretParagraph_;
};

} // namespace verbalux::office
