#pragma once
// Batches the office runs in its own process (inside/): a thousand highlights
// in one call instead of four calls each. The code is loaded into the office
// the link is connected to; where it cannot be (the library missing, the
// office refusing it) the link makes the same calls itself.

#include "platform/office/Uno.h"

#include <com/sun/star/task/XJob.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

namespace verbalux::office {

struct DocumentView;

// The library the office loads: the build's, else the one installed beside
// the program; empty when neither is there.
QString InsideLibrary();

class InsideOffice {
public:
    // Loads the highlight job into the office behind the context; false
    // when it cannot, and the link goes on without it.
    bool load(const Reference<css::uno::XComponentContext>& office, const QString& library);
    bool loaded() const { return highlightJob_.is(); }
    void clear() { highlightJob_.clear(); }

    // Highlights the spans (each a sequence of the pieces the job takes) in
    // the document; each span is its own undo step.
    void highlight(const Reference<css::uno::XInterface>& document,
                   const css::uno::Sequence<css::uno::Sequence<css::uno::Any>>& spans,
                   int32_t colour);

private:
    Reference<css::task::XJob> highlightJob_;
};

} // namespace verbalux::office
