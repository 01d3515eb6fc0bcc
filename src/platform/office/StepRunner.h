#pragma once
// The link's edits and keys on their way into the office. Highlights are
// held until the next key or the end of the running handler and go in with
// it: with the step library (InOfficeSteps) a key, the highlights before it
// and the read of the selection after it are one call into the office;
// without it, or where the library leaves a step to the program (a table
// cell, a header), each goes call by call as the key emulation does.

#include "platform/WordApplication.h"
#include "platform/office/InOfficeSteps.h"
#include "platform/office/OfficeListeners.h"
#include "platform/office/OfficeSelection.h"
#include "platform/office/OfficeView.h"
#include "platform/office/Uno.h"

#include <com/sun/star/frame/XModel.hpp>

#include <memory>
#include <vector>

namespace verbalux::office {

class StepRunner {
public:
    StepRunner(DocumentView& view, OfficeSelection& selection, const DocumentListeners& listeners);
    ~StepRunner();

    // Puts the step library into the office; when it cannot, every step
    // goes call by call (told once on stderr).
    void install(const Reference<css::uno::XComponentContext>& context);
    bool inOffice() const { return steps_ != nullptr; }

    // Holds a highlight for the next step; false when it must be made now
    // (no library, or a span the library does not place).
    bool hold(const WordRange& range, int index);
    bool holding() const { return !held_.empty(); }
    // Makes the held highlights (call by call).
    void flush(const Reference<css::frame::XModel>& model);
    // The held highlights, then the key; the selection is known afterwards
    // when the library read it, else it is read anew.
    void press(const Reference<css::frame::XModel>& model, uint16_t key, uint8_t modifiers);
    // The document is gone: what was held goes with it.
    void drop() { held_.clear(); }

private:
    struct Held {
        WordRange range;
        int index = 0;
        InOfficeSteps::Highlight step;
    };
    // Runs the library, making call by call the highlights it did not.
    InOfficeSteps::Result run(const Reference<css::frame::XModel>& model, uint16_t key,
                              uint8_t modifiers);

    DocumentView& view_;
    OfficeSelection& selection_;
    const DocumentListeners& listeners_;
    std::unique_ptr<InOfficeSteps> steps_;
    std::vector<Held> held_;
};

} // namespace verbalux::office
