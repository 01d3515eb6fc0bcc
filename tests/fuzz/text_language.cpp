// The language of a transcript, told from its text and the office's marking.
// The input's first line is the marking, the rest the text (UTF-8).

#include "FuzzCheck.h"

#include "language/TextLanguage.h"

#include <algorithm>

using namespace verbalux;
using namespace verbalux::language;

// Input without a newline is all marking and leaves the text empty. Each check ties one function's
// result to the others: CommonWordShares gives one share in [0, 1] for each known language and a
// non-negative word count. GuessTextLanguage gives either nothing or a known language.
// PrimaryLanguage comes back lowercase with no '-' or '_'. ChooseLanguage's result must match its
// source. The marking is returned unchanged, and only when its primary part is non-empty. The text
// choice equals the guess, and the default choice equals kDefaultLanguage.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const qsizetype newline = bytes.indexOf('\n');
    const QString marked = QString::fromUtf8(newline < 0 ? bytes : bytes.left(newline));
    const QString text = newline < 0 ? QString() : QString::fromUtf8(bytes.mid(newline + 1));
    const auto& known = KnownTextLanguages();

    int words = -1;
    const std::vector<WordShare> shares = CommonWordShares(text, &words);
    FUZZ_CHECK(words >= 0 && shares.size() == known.size());
    for (const WordShare& s : shares)
        FUZZ_CHECK(s.share >= 0 && s.share <= 1);

    const QString guessed = GuessTextLanguage(text);
    FUZZ_CHECK(guessed.isEmpty() || std::find(known.begin(), known.end(), guessed) != known.end());

    const QString primary = PrimaryLanguage(marked);
    FUZZ_CHECK(primary == primary.toLower());
    FUZZ_CHECK(!primary.contains(QLatin1Char('-')) && !primary.contains(QLatin1Char('_')));

    const LanguageChoice choice = ChooseLanguage(marked, text);
    switch (choice.source) {
    case LanguageChoice::Source::Marking:
        FUZZ_CHECK(choice.language == marked && !primary.isEmpty());
        break;
    case LanguageChoice::Source::Text:
        FUZZ_CHECK(choice.language == guessed);
        break;
    case LanguageChoice::Source::Default:
        FUZZ_CHECK(choice.language == kDefaultLanguage);
        break;
    }
    return 0;
}
