/*
 * Builds the interactive transcript page from a PublishSource. PublishPage totals the rows' latest
 * end time and their aligner words for the page header. A Writer then walks the text one paragraph
 * at a time, wrapping each row's share of a paragraph in a segment span and each token in a span
 * timed by RowTokens. The Writer keeps its row cursor and the last speaker named across
 * paragraphs, so a row cut by a newline carries on in the next paragraph and a speaker label
 * appears only when the intervention changes. The script and style sheet are read from Qt
 * resources and returned after index.html.
 */
#include "publish/PublishPage.h"

#include "codec/Ansi.h"
#include "codec/Tracking.h"

#include <QFile>
#include <QUrl>

#include <algorithm>

namespace verbalux {

namespace {

// Counts every C0 control, space, DEL and any Unicode whitespace as blank. RowTokens splits tokens
// on it, and paragraph() uses it to skip paragraphs with no visible text.
bool Blank(QChar c) {
    return c.unicode() <= 0x20 || c.isSpace() || c.unicode() == 0x7F;
}

// Replaces &, <, > and " so the result fits both element text and the page's double-quoted
// attributes. For example, "a<b" becomes "a&lt;b". Single quotes pass through unchanged.
QString Escaped(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        default:
            // Control characters (tabs, cell marks) show as spaces.
            out += c.unicode() < 0x20 || c.unicode() == 0x7F ? QChar(QLatin1Char(' ')) : c;
        }
    }
    return out;
}

// Reads a file under the ":/publish/" resource prefix. When the resource cannot be opened it
// returns an empty string, so the page file is still produced, only with no bytes.
QString Asset(const QString& name) {
    QFile file(QStringLiteral(":/publish/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

// For video the milliseconds are multiplied by 10000 (2 s gives 20,000,000). For audio they go to
// TrackingPosition as they are, together with the sample rate. The result is the speaker part of
// the current intervention's label, or its time part when the speaker part is empty, with
// whitespace collapsed. It is empty when CurrentIntervention returns a negative index.
QString Speaker(const PublishSource& s, const QList<int64_t>& times, int64_t ms) {
    const int64_t position = s.video ? ms * 10000 : ms;
    const int who = CurrentIntervention(times, TrackingPosition(position, s.video, s.sampleRate));
    if (who < 0)
        return {};
    const InterventionLabelParts parts =
        SplitInterventionLabel(AnsiToQString(s.interventions.at(who).label));
    return (parts.who.isEmpty() ? parts.when : parts.who).simplified();
}

// Truncates to whole seconds. For example, 3,725,400 ms is 3725 s and gives "1:02:05", while
// 125,000 ms gives "2:05".
QString Clock(int64_t ms) {
    const int64_t s = ms / 1000;
    return s >= 3600 ? QString::asprintf("%lld:%02lld:%02lld", (long long)(s / 3600),
                                         (long long)(s / 60 % 60), (long long)(s % 60))
                     : QString::asprintf("%lld:%02lld", (long long)(s / 60), (long long)(s % 60));
}

// One paragraph [from, to) of the text with the rows that fall in it.
class Writer {
public:
    // Copies the intervention times once, in file order, so Speaker can look them up for every
    // row.
    explicit Writer(const PublishSource& s) : s_(s) {
        for (const InterventionRecord& r : s.interventions)
            times_.append(r.time);
    }

    // The condition `from <= size` makes text ending in '\n' yield one last empty paragraph, and
    // makes empty text yield a single empty one. paragraph() drops both as blank. `row` advances
    // across all paragraphs, which relies on rows being in document order and not overlapping.
    QString body() {
        QString out;
        const QString& text = s_.text;
        qsizetype row = 0;
        for (qsizetype from = 0; from <= text.size();) {
            qsizetype to = text.indexOf(QLatin1Char('\n'), from);
            if (to < 0)
                to = text.size();
            paragraph(out, int32_t(from), int32_t(to), row);
            from = to + 1;
        }
        return out;
    }

private:
    void paragraph(QString& out, int32_t from, int32_t to, qsizetype& row) {
        const QStringView text = QStringView(s_.text).mid(from, to - from);
        // In a blank paragraph, rows that end inside it are skipped so they do not open in the
        // next paragraph.
        if (std::all_of(text.begin(), text.end(), Blank)) {
            while (row < s_.rows.size() && s_.rows.at(row).end <= to)
                ++row;
            return;
        }
        QString inner;
        // If the speaker changes before any visible text in the paragraph, the name gets its own
        // paragraph placed before this one. Otherwise it is an inline span at the point of change.
        QString turn; // a speaker whose turn begins with the paragraph
        int32_t at = from;
        // Rows are clipped to [from, to). A row that began in an earlier paragraph starts here at
        // `from`.
        for (; row < s_.rows.size() && s_.rows.at(row).start < to; ++row) {
            const PublishRow& r = s_.rows.at(row);
            const int32_t start = std::max(r.start, from), end = std::min(r.end, to);
            // Text between rows, which no row covers, is emitted as plain escaped text.
            if (start > at)
                inner += Escaped(QStringView(s_.text).mid(at, start - at));
            const QString who = Speaker(s_, times_, r.startMs);
            if (!who.isEmpty() && who != speaker_) {
                speaker_ = who;
                if (inner.trimmed().isEmpty())
                    turn = who;
                else
                    inner += QStringLiteral("<span class=\"oratore\">%1</span> ").arg(Escaped(who));
            }
            segment(inner, r, start, end, row);
            // Taking the maximum stops text that was already emitted from being written twice.
            at = std::max(at, end);
            // Leaving the loop before ++row means the next paragraph reopens the same row. Its two
            // segments then share the same data-riga number.
            if (r.end > to)
                break; // the row goes on in the next paragraph
        }
        // Any text after the last row in this paragraph.
        if (at < to)
            inner += Escaped(QStringView(s_.text).mid(at, to - at));
        if (!turn.isEmpty())
            out += QStringLiteral("<p class=\"oratore\">%1</p>\n").arg(Escaped(turn));
        out += QStringLiteral("<p>") + inner + QStringLiteral("</p>\n");
    }

    // data-riga is the row's index plus one. Tokens never contain '\n', so a token clipped to an
    // empty range here simply lies in the row's other paragraph and is skipped.
    void segment(QString& out, const PublishRow& r, int32_t from, int32_t to, qsizetype index) {
        out += QStringLiteral("<span class=\"riga\" data-riga=\"%1\" data-inizio=\"%2\" "
                              "data-fine=\"%3\">")
                   .arg(index + 1)
                   .arg(r.startMs)
                   .arg(r.endMs);
        int32_t at = from;
        for (const PageWord& w : RowTokens(s_.text, r)) {
            const int32_t a = std::max(w.from, from), b = std::min(w.from + w.length, to);
            if (b <= a)
                continue;
            if (a > at)
                out += Escaped(QStringView(s_.text).mid(at, a - at));
            out += QStringLiteral("<span data-m=\"%1\" data-d=\"%2\">")
                       .arg(w.startMs)
                       .arg(w.durationMs) +
                   Escaped(QStringView(s_.text).mid(a, b - a)) + QStringLiteral("</span>");
            at = b;
        }
        if (at < to)
            out += Escaped(QStringView(s_.text).mid(at, to - at));
        out += QStringLiteral("</span>");
    }

    const PublishSource& s_;
    QList<int64_t> times_;
    QString speaker_;
};

// Percent-encodes the relative URL, keeping '/', '.', '-', '_' and '~' literal; "seduta 1.mp3"
// becomes "seduta%201.mp3". The encoded text contains no quote or angle bracket, so it goes into
// the attribute without escaping.
QString MediaElement(const PublishSource& s) {
    const QString src = QString::fromLatin1(QUrl::toPercentEncoding(s.mediaUrl, "/.-_~"));
    return s.video ? QStringLiteral("<video id=\"media\" controls preload=\"metadata\" "
                                    "src=\"%1\" aria-label=\"Registrazione video della seduta\">"
                                    "</video>")
                         .arg(src)
                   : QStringLiteral("<audio id=\"media\" controls preload=\"metadata\" "
                                    "src=\"%1\" aria-label=\"Registrazione della seduta\">"
                                    "</audio>")
                         .arg(src);
}

} // namespace

// Clamps the row to the text. Each token takes the times of the first word in row.words that
// overlaps it; a token with no overlapping word starts as -1 with duration 0.
QList<PageWord> RowTokens(const QString& text, const PublishRow& row) {
    QList<PageWord> out;
    const int32_t end = std::min<int32_t>(row.end, int32_t(text.size()));
    for (int32_t i = std::max(0, row.start); i < end;) {
        if (Blank(text.at(i))) {
            ++i;
            continue;
        }
        int32_t j = i;
        while (j < end && !Blank(text.at(j)))
            ++j;
        PageWord w{i, j - i, -1, 0};
        for (const PublishWord& t : row.words) {
            if (t.from < j && t.from + t.length > i) {
                w.startMs = t.startMs;
                w.durationMs = t.durationMs;
                break;
            }
        }
        out.append(w);
        i = j;
    }
    // Tokens no word of the synthesiser covers take the next timed one's
    // start, else the previous one's end, else the row's start.
    int64_t next = -1;
    // Backward pass: each untimed token takes the start of the next timed token after it.
    for (qsizetype k = out.size(); k-- > 0;) {
        if (out[k].startMs >= 0)
            next = out[k].startMs;
        else if (next >= 0)
            out[k].startMs = next;
    }
    // Forward pass for the tokens still untimed, which come after the last timed one. They take
    // the row's start or the furthest end reached so far. Example: row start 1000, starts [-1,
    // 1200 with duration 300, -1] become [1200, 1200, 1500].
    int64_t previous = row.startMs;
    for (PageWord& w : out) {
        if (w.startMs < 0)
            w.startMs = previous;
        previous = std::max(previous, w.startMs + w.durationMs);
    }
    return out;
}

QList<PageFile> PublishPage(const PublishSource& source) {
    Writer writer(source);
    // With no header, the title is the file name of the media URL.
    const QString title =
        Escaped(source.header.isEmpty() ? QUrl(source.mediaUrl).fileName() : source.header);
    int64_t lastMs = 0;
    int words = 0;
    // The duration shown is the latest row end. The count shown is the aligner's words, not the
    // page's tokens.
    for (const PublishRow& r : source.rows) {
        lastMs = std::max(lastMs, r.endMs);
        words += int(r.words.size());
    }
    QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<meta name=\"generator\" content=\"Verbalux\">\n"
            "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'; "
            "media-src 'self'; img-src 'self' data:; connect-src 'none'\">\n"
            "<title>%1</title>\n<link rel=\"stylesheet\" href=\"trascrizione.css\">\n</head>\n"
            "<body>\n<a class=\"salta\" href=\"#trascrizione\">Vai al testo</a>\n"
            "<header class=\"lettore\">\n<h1>%1</h1>\n%2\n"
            "<div class=\"comandi\">\n"
            "<form id=\"cerca\" role=\"search\" aria-label=\"Cerca nel testo\">"
            "<label for=\"cerca-testo\">Cerca nel testo</label> "
            "<input id=\"cerca-testo\" type=\"search\" autocomplete=\"off\"> "
            "<button type=\"submit\">Cerca</button></form>\n"
            "<button id=\"link\" type=\"button\" title=\"Un indirizzo che apre la pagina a questo "
            "punto della registrazione, o sul passo scelto nel testo\">Link a questo momento"
            "</button>\n"
            "<button id=\"segui\" type=\"button\" hidden>Torna al punto in ascolto</button>\n"
            "</div>\n"
            "<p class=\"link-box\" id=\"link-box\" hidden><label for=\"link-testo\">Link:</label> "
            "<input id=\"link-testo\" type=\"text\" readonly></p>\n"
            "<p id=\"stato\" class=\"stato\" role=\"status\" aria-live=\"polite\"></p>\n"
            "</header>\n"
            "<main id=\"trascrizione\" tabindex=\"-1\" aria-label=\"Trascrizione della seduta\" "
            "aria-describedby=\"aiuto\">\n"
            "<p id=\"aiuto\" class=\"aiuto\">Clic o Invio su una parola: la registrazione parte da "
            "lì. Frecce: parola precedente e seguente, riga sopra e sotto. "
            "Durata: %3; %4 parole sincronizzate.</p>\n")
            .arg(title, MediaElement(source), Clock(lastMs))
            .arg(words);
    html += writer.body();
    html +=
        QStringLiteral("</main>\n<footer class=\"piede\"><p>Pubblicato con Verbalux.</p></footer>\n"
                       "<script src=\"trascrizione.js\"></script>\n</body>\n</html>\n");

    QList<PageFile> files;
    // index.html comes first, then the script and the style sheet its markup links to.
    files.append({QStringLiteral("index.html"), html.toUtf8()});
    for (const char* name : {"trascrizione.js", "trascrizione.css"})
        files.append({QString::fromLatin1(name), Asset(QString::fromLatin1(name)).toUtf8()});
    return files;
}

} // namespace verbalux
