#pragma once
// What of a transcript is read out and what is only written: a speaker's
// label at the start of a turn ("PRESIDENTE.", "CONSIGLIERE ROSSI:"), a
// heading in capitals, a note in brackets ("(Segue la votazione)"). The
// synthesiser is given only what is spoken, so the written-only text neither
// takes time in the synthetic speech nor pulls its line early.

#include <QString>

#include <vector>

namespace verbalux::align {

struct TextLine {
    QString text;
    bool paragraphStart = true;
};

// Per line, the text that is spoken (empty: the line is only written).
std::vector<QString> SpokenParts(const std::vector<TextLine>& lines);

} // namespace verbalux::align
