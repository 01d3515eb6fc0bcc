#pragma once
// The document view's selection in Word's offsets, and what we last knew of
// it. A selection set by us reaches the office's view once the running
// handler has returned (or before anything needs the view), so a handler
// that selects and highlights many spans costs no view updates; so do the
// edits it makes (the view is locked until then).

#include "platform/office/InsideOffice.h"
#include "platform/office/OfficeLink.h"
#include "platform/office/OfficeListeners.h"
#include "platform/office/OfficeView.h"
#include "platform/office/Uno.h"

#include <com/sun/star/text/XTextRange.hpp>

#include <QString>

#include <cstdint>
#include <functional>

namespace verbalux::office {

// The main text's offset of a position; outside it (a header, a footer,
// a footnote), counted from the start of its own text, as Word counts a
// story.
int32_t offsetOf(TextIndex& index, const Reference<css::text::XTextRange>& position,
                 bool* inMainStory);

class OfficeSelection {
public:
    // The selection as last read or set by us; stale once keys ran or the
    // user moved it.
    struct Known {
        bool valid = false;
        bool pending = false; // set by us, not yet shown by the office
        bool mainStory = true;
        // The header, footer or footnote holding the selection; none in the
        // main text. Each one counts offsets from 0.
        Reference<css::text::XText> story;
        WordRange range;
        QString text;
    };

    // `requestFlush` asks for flush() after the running handler; the
    // selection is read through `inside` where the office has loaded it.
    OfficeSelection(const OfficeLink& link, DocumentView& view, EventGate& gate,
                    InsideOffice& inside, std::function<void()> requestFlush);

    const Known& read();
    // The selected text; for an insertion point, as Word reads it, the
    // character after it.
    QString text();
    // Selects [start, end) of the main text (clamped to it).
    void select(int32_t start, int32_t end);
    // After the user moved the selection in the office: whether it really
    // moved from where we last knew it, to other offsets or into another text
    // (from the main text's start to a header's, say). False while a
    // selection of ours waits to be shown: it wins.
    bool userMoved();
    // What we know is stale (keys ran, the text changed).
    void invalidate() { known_.valid = false; }

    // Shows the selection set by us in the office.
    void show();
    // Edits made while a handler runs are laid out once, after it returned.
    void lockView();
    void unlockView();
    // The view brought up to date, after the handler.
    void flush() {
        show();
        unlockView();
    }

    // A document was opened: nothing is known of it.
    void reset() { known_ = {}; }
    // The document is gone.
    void forget() {
        controllersLocked_ = false;
        known_.valid = false;
    }

private:
    bool readInOneCall();
    void readCallByCall();
    // The selection from `start`, spelling `selected`.
    void takeSelected(int32_t start, const rtl::OUString& selected,
                      const std::function<bool()>& collapsed);

    const OfficeLink& link_;
    DocumentView& view_;
    EventGate& gate_;
    InsideOffice& inside_;
    std::function<void()> requestFlush_;
    Known known_;
    bool controllersLocked_ = false;
};

} // namespace verbalux::office
