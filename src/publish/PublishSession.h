#pragma once
// A recording's session published: its sync rows, interventions and header
// read beside it, each row's words placed by the aligner, the page laid out
// and the folder written whole. The bar and verbalux-files share it; the
// transcript's text comes from the word processor they each hold.

#include "align/Aligner.h"

#include <QString>

namespace verbalux {

struct PublishRequest {
    QString recording;
    QString folder;
    bool copyMedia = true; // else the page links the recording where it is
    // The document's text as the word processor gives it (paragraphs
    // separated by '\n') and the language it is marked with.
    QString text;
    QString markedLanguage;
    QString language; // the voice's language; empty: chosen from the text
    // Empty: the companion files beside the recording.
    QString syncFile;
    QString interventionsFile;
    QString headerFile;
};

struct PublishOutcome {
    enum class Problem {
        None,
        NotARecording,       // not an audio or video file, or missing
        NoRows,              // no sync file, or no row in it
        DamagedSync,         // a line is not a row, or a row lies beyond the text
        UnreadableRecording, // its sound cannot be decoded
        CannotWrite,         // the folder
        Cancelled,
        Failed, // anything else the aligner reports
    };
    Problem problem = Problem::None;
    QString message; // Italian, for the user
    int rows = 0;
    int words = 0;
    QString language;
    // Said when the page is written but browsers will not play the recording
    // (empty otherwise).
    QString warning;
};

// The stages' progress as for the automatic synchronisation; false stops.
PublishOutcome PublishSession(const PublishRequest& request,
                              const align::AlignProgress& progress = {});

} // namespace verbalux
