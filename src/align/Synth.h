#pragma once
// The transcript spoken by libespeak-ng in its language, turned into feature
// frames as it is produced, with the frame where each line's speech begins.

#include "align/Features.h"

#include <QList>
#include <QString>

#include <atomic>
#include <functional>
#include <vector>

namespace verbalux::align {

struct SynthLine {
    QString text;
    // The line starts a new paragraph: it is spoken after a pause, and the
    // lines of one paragraph are spoken as one utterance.
    bool paragraphStart = true;
};

// A word the synthesiser reported speaking: where it lies in its line's text
// (code points) and the frame where its speech is due.
struct SynthWord {
    int from = 0;
    int length = 0;
    size_t frame = 0;
};

struct Synthesis {
    FeatureSeq features; // not normalised
    // Per line: the frame where its speech starts, and the frame where the
    // next line's starts (or its paragraph's speech ends).
    std::vector<size_t> start, end;
    // Per line: its words in the order spoken.
    std::vector<std::vector<SynthWord>> words;
};

// `language` is a language tag ("it", "en-US"). Throws AlignError when the
// synthesiser or a voice for the language is missing, Cancelled when `stop`
// becomes true. `progress` gets the fraction of lines done.
Synthesis SynthesiseLines(const std::vector<SynthLine>& lines, const QString& language,
                          const std::atomic<bool>& stop,
                          const std::function<void(double)>& progress = {});

} // namespace verbalux::align
