// What of a transcript the synthesiser is given: labels, headings and notes
// are written, not spoken.

#include "align/Unspoken.h"

#include <gtest/gtest.h>

using namespace verbalux::align;

// Each case gives SpokenParts lines paired with a flag and expects one string per line. The second
// line of the first case has its flag false and keeps "ROSSI." inside it, while the flagged lines
// lose their leading labels.
TEST(SpokenParts, LeavesOutLabelsHeadingsAndNotes) {
    const struct {
        const char* what;
        std::vector<TextLine> lines;
        // The expected text for each input line, in the same order; an empty string stands for a
        // line left out whole.
        std::vector<const char*> spoken;
    } cases[] = {
        {"labels start a turn only",
         {{"PRESIDENTE. Buongiorno a tutti.", true},
          {"Passiamo al punto. ROSSI. No.", false},
          {"CONSIGLIERE DE' ROSSI: Grazie.", true}},
         {"Buongiorno a tutti.", "Passiamo al punto. ROSSI. No.", "Grazie."}},
        {"a label alone on its line",
         {{"L'ASSESSORE.", true}, {"Rispondo subito.", false}},
         {"", "Rispondo subito."}},
        {"a heading over two lines, and one with numbers",
         {{"PUNTO 3 ALL'ORDINE DEL GIORNO:", true},
          {"BILANCIO 2024", false},
          {"IVA e tasse sono il tema.", true}},
         {"", "", "IVA e tasse sono il tema."}},
        {"notes in brackets, whole or inside a line",
         {{"(Segue la votazione)", true},
          {"[Applausi]", true},
          {"La delibera (testo allegato) è approvata.", true}},
         {"", "", "La delibera è approvata."}},
        {"ordinary speech stays whole",
         {{"È così: lo dico io.", true}, {"22 euro, 3 voti.", true}},
         {"È così: lo dico io.", "22 euro, 3 voti."}},
    };
    for (const auto& c : cases) {
        // Failures inside the loop name the case they came from.
        SCOPED_TRACE(c.what);
        const std::vector<QString> spoken = SpokenParts(c.lines);
        // The size is asserted first so the index loop below never reads past either vector.
        ASSERT_EQ(spoken.size(), c.spoken.size());
        for (size_t k = 0; k < spoken.size(); ++k)
            EXPECT_EQ(spoken[k].toStdString(), c.spoken[k]) << "line " << k;
    }
}
