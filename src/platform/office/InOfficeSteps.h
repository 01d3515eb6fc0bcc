#pragma once
// Steps the office runs in its own process: a small Basic library put into
// the private office when the link starts and called through the office's
// script provider. One call highlights any number of spans (each its own
// undoable edit), presses one key and reads the selection it left, where the
// link would otherwise cross into the office once per cursor move.

#include "platform/office/OfficeView.h"
#include "platform/office/Uno.h"

#include <com/sun/star/script/provider/XScript.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/view/XSelectionChangeListener.hpp>

#include <QString>

#include <cstdint>
#include <vector>

namespace verbalux::office {

class InOfficeSteps {
public:
    // Puts the library into the office and looks the step up; throws
    // css::uno::Exception (or WordError) when the office cannot run it.
    explicit InOfficeSteps(const Reference<css::uno::XComponentContext>& context);

    // A span of the body: `skip` cursor moves on from `anchor`, then `length`
    // moves selected (see TextIndex::span); a negative skip: the selection.
    struct Highlight {
        TextIndex::Span span;
        int32_t colour = 0;
    };

    // Where the selection is read from: the start of the selection before
    // the key when its offset is known (else -1), or a body anchor at or
    // before it and that anchor's offset; no anchor: the selection is left
    // to the caller.
    struct ReadFrom {
        Reference<css::text::XTextRange> anchor;
        int32_t offset = 0;
        int32_t textLength = 0;
        int32_t knownStart = -1;
    };

    enum class Outcome {
        Failed,     // nothing known to be done: the caller does it all again
        KeyNotRun,  // the highlights are done; the key is the caller's
        KeyRun,     // the key ran; the caller reads the selection
        KeyRunRead, // the key ran, and `start` and `text` are the selection
    };
    struct Result {
        Outcome outcome = Outcome::Failed;
        // How many of the highlights were made.
        int32_t highlighted = 0;
        int32_t start = 0;
        QString text;
        QString error;
    };

    // Makes the highlights, then presses `key` (0: none) with `modifiers`
    // (OfficeKeyCodes.h) when the caret is in the body and the key is one
    // the library knows, and reads the selection as `read` says; `listener`
    // (ours on the selection, if any) is not told meanwhile.
    Result run(const DocumentView& view, const Reference<css::frame::XModel>& model,
               const Reference<css::view::XSelectionChangeListener>& listener,
               const std::vector<Highlight>& highlights, uint16_t key, uint8_t modifiers,
               const ReadFrom& read);

    // Whether run() presses this key.
    static bool runsKey(uint16_t key, uint8_t modifiers);

private:
    Reference<css::script::provider::XScript> step_;
};

} // namespace verbalux::office
