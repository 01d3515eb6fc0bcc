#pragma once
// Where each word of the synchronised rows is heard. Every row's text is
// spoken by the synthesiser (which reports where each word lies in its
// speech), and the row's synthetic speech is warped onto the row's own
// stretch of recording, from the row's position to the next row's: a word
// never leaves its row, whether the row was placed by the automatic
// synchronisation or made by hand.

#include "align/Aligner.h"

#include <QString>

#include <vector>

namespace verbalux::align {

struct TimedRow {
    QString text;
    double start = 0; // seconds: the row's position
    double end = 0;   // seconds: the next row's position, or the recording's end
    // The row begins a paragraph (spoken after a pause).
    bool paragraphStart = true;
};

struct WordTime {
    qsizetype from = 0; // in the row's text (UTF-16 code units)
    qsizetype length = 0;
    double start = 0; // seconds
    double duration = 0;
};

// Per row (given in time order), its spoken words in order; words that are
// only written (a speaker's label, a note in brackets) and rows with nothing
// spoken get none. Starts lie in [row.start, row.end) and never go back.
// Throws AlignError as AlignRecording does (Cancelled when progress said stop).
std::vector<std::vector<WordTime>> AlignRowWords(const QString& recording,
                                                 const std::vector<TimedRow>& rows,
                                                 const QString& language,
                                                 const AlignProgress& progress = {});

} // namespace verbalux::align
