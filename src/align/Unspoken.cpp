#include "align/Unspoken.h"

#include <QRegularExpression>

#include <algorithm>

namespace verbalux::align {

namespace {

bool HasLetters(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

// A heading: letters, and none of them small.
bool Capitals(const QString& text) {
    return HasLetters(text) &&
           std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLower(); });
}

// A paragraph that is one note in brackets.
bool Bracketed(const QString& text) {
    const QString t = text.trimmed();
    return t.size() >= 2 && ((t.front() == QLatin1Char('(') && t.back() == QLatin1Char(')')) ||
                             (t.front() == QLatin1Char('[') && t.back() == QLatin1Char(']')));
}

} // namespace

std::vector<QString> SpokenParts(const std::vector<TextLine>& lines) {
    // A label: up to five words in capitals closed by a full stop or a colon,
    // followed by what the speaker says.
    static const QRegularExpression label(
        QStringLiteral("^\\s*\\p{Lu}[\\p{Lu}'’\\-]+(\\s+\\p{Lu}[\\p{Lu}'’\\-]*){0,4}"
                       "\\s*[.:](\\s+|$)"));
    // Notes in brackets within a line.
    static const QRegularExpression note(QStringLiteral("\\([^()]*\\)|\\[[^\\[\\]]*\\]"));
    std::vector<QString> out(lines.size());
    for (size_t from = 0; from < lines.size();) {
        size_t to = from + 1;
        while (to < lines.size() && !lines[to].paragraphStart)
            ++to;
        QString paragraph;
        for (size_t k = from; k < to; ++k)
            paragraph += lines[k].text + QLatin1Char(' ');
        if (!Capitals(paragraph) && !Bracketed(paragraph)) {
            for (size_t k = from; k < to; ++k) {
                QString text = lines[k].text;
                if (k == from)
                    text.remove(label);
                text.remove(note);
                out[k] = HasLetters(text) || std::any_of(text.begin(), text.end(),
                                                         [](QChar c) { return c.isDigit(); })
                             ? text.simplified()
                             : QString();
            }
        }
        from = to;
    }
    return out;
}

} // namespace verbalux::align
