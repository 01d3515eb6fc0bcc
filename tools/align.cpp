// verbalux-files align RECORDING [--doc DOC] [--language CODE] [-o SYNCFILE] [--force]

#include "align.h"

#include "CommandArguments.h"

#include "align/Aligner.h"
#include "align/LineWalk.h"
#include "align/SyncRows.h"
#include "core/MediaFiles.h"
#include "language/TextLanguage.h"
#include "sync/RowChecks.h"
#include "sync/SyncFile.h"

#ifdef VERBALUX_HAVE_OFFICE
#include "platform/office/OfficeWordApplication.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <unistd.h>

using namespace verbalux;

namespace {

// Short usage text for this command; kHelp is the full help. Both are handed to
// ParseCommandArguments and CommandUsageError.
const char* const kUsage = "Uso: verbalux-files align REGISTRAZIONE [--doc DOCUMENTO] "
                           "[--language CODICE]\n"
                           "                           [-o FILESYNC] [--force]\n";

const char* const kHelp =
    "Uso: verbalux-files align REGISTRAZIONE [--doc DOCUMENTO] [--language CODICE]\n"
    "                           [-o FILESYNC] [--force]\n"
    "\n"
    "Colloca ogni riga della trascrizione sulla registrazione e scrive il file di\n"
    "sincronizzazione, come se \"Sincronizza\" fosse stato premuto all'inizio di ogni\n"
    "riga.\n"
    "\n"
    "Opzioni:\n"
    "  --doc DOCUMENTO     la trascrizione (predefinita: quella accanto alla\n"
    "                      registrazione, .doc, .odt, .docx o .rtf in quest'ordine)\n"
    "  --language CODICE   la lingua della voce sintetica (it, en, en-US, fr, fi...);\n"
    "                      predefinita: quella in cui è segnato il testo della\n"
    "                      trascrizione, se le sue parole la confermano, altrimenti\n"
    "                      quella delle parole (italiano, inglese, francese,\n"
    "                      spagnolo, tedesco), altrimenti it\n"
    "  -o FILESYNC         il file scritto (predefinito: il .saw o .svw accanto alla\n"
    "                      registrazione)\n"
    "  --force             sostituisce un file di sincronizzazione che esiste già; le\n"
    "                      sue righe fatte a mano o confermate restano dove sono e le\n"
    "                      altre sono collocate intorno a loro\n"
    "  -h, --help          mostra questo aiuto ed esce\n"
    "\n"
    "Stato di uscita: 0 fatto, 1 errore, 2 uso errato.\n";

// Prints the message on stderr after the command's name and returns exit status 1.
int fail(const QString& message) {
    std::fprintf(stderr, "verbalux-files align: %s\n", qPrintable(message));
    return 1;
}

// Rounds to whole milliseconds, then splits the value into hours, minutes, seconds and
// milliseconds. For example, 3725.4567 s becomes 3725457 ms, which prints as "01:02:05.457". Hours
// are not wrapped, so 100 hours print as "100".
QString clock(double seconds) {
    const long long ms = std::llround(seconds * 1000);
    return QString::asprintf("%02lld:%02lld:%02lld.%03lld", ms / 3600000, ms / 60000 % 60,
                             ms / 1000 % 60, ms % 1000);
}

// One line of progress that rewrites itself on a terminal; nothing otherwise.
class Meter {
public:
    // The terminal check is made once, when the meter is built.
    Meter() : tty_(::isatty(STDERR_FILENO)) {}
    // Any return that leaves the scope, including an error return, clears a progress line left on
    // screen.
    ~Meter() { done(); }
    // A text equal to the last one shown is skipped, so frequent callbacks with an unchanged
    // percentage cause no redraw.
    void show(const QString& text) {
        if (!tty_ || text == last_)
            return;
        last_ = text;
        std::fprintf(stderr, "\r\033[K%s", qPrintable(text));
        std::fflush(stderr);
    }
    // The erase sequence is written only if something is shown. Clearing last_ lets the next show
    // redraw even the same text.
    void done() {
        if (tty_ && !last_.isEmpty())
            std::fprintf(stderr, "\r\033[K");
        last_.clear();
    }

private:
    // Fixed at construction. When false, show and done write nothing.
    bool tty_;
    // The text currently on the line; empty means the line is clear.
    QString last_;
};

// A negative fraction means no percentage is known and gives an empty suffix. Otherwise the
// fraction is truncated, so 0.999 gives " 99%".
QString percent(double f) {
    return f < 0 ? QString() : QStringLiteral(" %1%").arg(int(f * 100));
}

// What one pass over the document yields. Both parts are taken before the word processor quits.
struct DocumentLines {
    std::vector<align::DisplayLine> lines;
    QString marked; // the language the text is marked with
};

// Builds the line that tells where the voice language came from. Source::Default leaves the switch
// and falls through to the shared return after it. Source::Text also quotes the language marked in
// the document, which the words overrode.
QString describe(const language::LanguageChoice& choice, const QString& marked) {
    using Source = language::LanguageChoice::Source;
    switch (choice.source) {
    case Source::Marking:
        return QStringLiteral("Lingua: %1 (segnata nel documento)").arg(choice.language);
    case Source::Text:
        return QStringLiteral("Lingua: %1 (dalle parole del testo; il documento dice \"%2\")")
            .arg(choice.language, marked);
    case Source::Default:
        break;
    }
    return QStringLiteral("Lingua: %1 (predefinita)").arg(choice.language);
}

#ifdef VERBALUX_HAVE_OFFICE
// Starts a headless word processor with its own profile folder under the cache location, separate
// from the one publish uses. It walks the document's display lines, showing how many have been
// read so far. The marked language is read after the walk and before quit.
DocumentLines walkDocument(const QString& doc, Meter& meter) {
    OfficeOptions options;
    options.headless = true;
    options.profileDir = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                         QStringLiteral("/verbalux/align-office-profile");
    meter.show(QStringLiteral("Avvio del programma di videoscrittura..."));
    OfficeWordApplication word(options);
    word.openDocument(doc, true);
    DocumentLines read;
    read.lines = align::WalkDisplayLines(word, [&](size_t n) {
        meter.show(QStringLiteral("Lettura delle righe del documento: %1").arg(n));
        return true;
    });
    read.marked = word.textLanguage();
    word.quit();
    return read;
}
#endif

} // namespace

// Validates the recording, transcript and output path, keeps the hand-made or confirmed rows of
// any sync file being replaced, and aligns every display line. It then writes the sync file with
// its checks and prints a summary listing the low-confidence rows. Returns 0 on success, 1 on
// errors, 2 on usage errors.
int RunAlign(const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption docOption(QStringLiteral("doc"), QString(), QStringLiteral("doc"));
    const QCommandLineOption outOption(QStringLiteral("o"), QString(), QStringLiteral("out"));
    const QCommandLineOption forceOption(QStringLiteral("force"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QString(),
                                            QStringLiteral("code"));
    for (const QCommandLineOption& o : {docOption, outOption, forceOption, languageOption})
        parser.addOption(o);
    if (const auto status = ParseCommandArguments(parser, "align", args, 1, 1, kUsage, kHelp))
        return *status;
    const std::optional<QString> recording = parser.positionalArguments().first();
    std::optional<QString> doc, out;
    if (parser.isSet(docOption))
        doc = parser.value(docOption);
    if (parser.isSet(outOption))
        out = parser.value(outOption);
    const bool force = parser.isSet(forceOption);
    // Left empty when --language is absent, so the language is then chosen from the document.
    std::optional<QString> chosenLanguage;
    if (parser.isSet(languageOption))
        chosenLanguage = parser.value(languageOption).trimmed();
    int argc = 1;
    char name[] = "verbalux-files";
    char* argv[] = {name, nullptr};
    // The application object is created only once the arguments have passed, with a fixed
    // one-element argv. It lives through the document reading and the alignment.
    QCoreApplication app(argc, argv);

    // TipoMedia's classification decides the sync file kind: AUDIOVIDEO is video and takes .svw,
    // SOLOAUDIO is audio and takes .saw. Anything else is refused before the file is even looked
    // for.
    const QString kind = TipoMedia(*recording);
    const bool video = kind == QStringLiteral("AUDIOVIDEO");
    if (!video && kind != QStringLiteral("SOLOAUDIO"))
        return fail(
            QStringLiteral("\"%1\" non è una registrazione audio o video.").arg(*recording));
    if (!QFileInfo(*recording).isFile())
        return fail(QStringLiteral("la registrazione \"%1\" non esiste.").arg(*recording));
    if (!doc) {
        doc = FindTranscript(*recording);
        // Looked for in every format: the message names them all.
        if (!QFileInfo(*doc).isFile()) {
            // The last extension is split off so the message joins it with "o". For example, with
            // the extensions a, b and c it reads "a, b o c".
            QStringList formats = kTranscriptExtensions;
            const QString last = formats.takeLast();
            return fail(QStringLiteral("nessuna trascrizione accanto alla registrazione: cercata "
                                       "\"%1\" con estensione %2 o %3.")
                            .arg(CompanionPath(*recording, QString()), formats.join(", "), last));
        }
    }
    // Also reached with an explicit --doc, whose path has not been checked yet.
    if (!QFileInfo(*doc).isFile())
        return fail(QStringLiteral("la trascrizione \"%1\" non esiste.").arg(*doc));
    if (!out)
        out = CompanionPath(*recording, video ? QStringLiteral(".svw") : QStringLiteral(".saw"));
    // Checked before the long alignment so the user learns at once. It is checked again just
    // before writing.
    if (QFileInfo::exists(*out) && !force)
        return fail(QStringLiteral("il file di sincronizzazione \"%1\" esiste già: usare --force "
                                   "per sostituirlo.")
                        .arg(*out));

    // The rows of the file replaced that a person made or confirmed stay.
    QList<CheckedRecord> before;
    // A file with an unreadable line stops the run rather than being replaced and losing its rows.
    // badLine counts from zero, so it is shown plus one. Each old record is paired with its check
    // through CheckOf.
    if (QFileInfo::exists(*out)) {
        const SyncFileRead read = ReadSyncFile(*out);
        if (read.status == SyncFileRead::Status::BadLine)
            return fail(QStringLiteral("il file di sincronizzazione \"%1\" non si legge (riga %2): "
                                       "non lo sostituisco.")
                            .arg(*out)
                            .arg(read.badLine + 1));
        const QList<CheckedRecord> checks = ReadRowChecks(*out);
        for (const SyncRecord& record : read.records)
            before.append({record, CheckOf(checks, record)});
    }

    // Every error path inside the try calls meter.done() before printing, so the message does not
    // land on the end of a progress line.
    Meter meter;
    std::vector<align::DisplayLine> lines;
    std::vector<align::LineAnchor> anchors;
    std::vector<align::LinePlacement> rows;
    QString languageLine;
    // Exceptions from the word processor or the aligner end the run with status 1 and their
    // message.
    try {
#ifdef VERBALUX_HAVE_OFFICE
        DocumentLines read = walkDocument(*doc, meter);
        lines = std::move(read.lines);
#else
        return fail(QStringLiteral("questa versione non ha il collegamento al programma di "
                                   "videoscrittura."));
#endif
        // An empty transcript is refused before any language choice or alignment.
        if (lines.empty()) {
            meter.done();
            return fail(QStringLiteral("la trascrizione \"%1\" non contiene testo.").arg(*doc));
        }
        language::LanguageChoice choice;
        // --language is taken as given, without checking it against the text. Otherwise
        // ChooseLanguage weighs the language marked in the document against the language of the
        // lines' words.
        if (chosenLanguage) {
            choice.language = *chosenLanguage;
            languageLine =
                QStringLiteral("Lingua: %1 (scelta con --language)").arg(choice.language);
        } else {
#ifdef VERBALUX_HAVE_OFFICE
            choice = language::ChooseLanguage(read.marked, align::LinesText(lines));
            languageLine = describe(choice, read.marked);
#endif
        }
        // The kept rows become anchors for the aligner, which places the other lines around them.
        anchors = align::KeptAnchors(before, lines, video);
        rows = align::AlignRecording(
            *recording, lines,
            [&](align::AlignStage stage, double f) {
                // The reading stage shows a fixed text. Every other stage shows how many lines are
                // being aligned, followed by the percentage from percent().
                meter.show((stage == align::AlignStage::Reading
                                ? QStringLiteral("Lettura della registrazione...")
                                : QStringLiteral("Allineamento di %1 righe...").arg(lines.size())) +
                           percent(f));
                return true;
            },
            choice.language, anchors);
    } catch (const std::exception& e) {
        meter.done();
        return fail(QString::fromUtf8(e.what()));
    }
    meter.done();

    // Each placement becomes a sync record in the units of its kind, video or audio.
    const QList<SyncRecord> records = align::PlacedSyncRecords(rows, lines, video);
    // The file may have been created while the alignment ran. Even then it is not replaced without
    // --force.
    if (QFileInfo::exists(*out) && !force)
        return fail(QStringLiteral("il file di sincronizzazione \"%1\" è comparso nel frattempo: "
                                   "non lo sostituisco senza --force.")
                        .arg(*out));
    // The rows in doubt, as the bar's check by ear finds them; the rows kept
    // with their checks; the others as placed by the automatic sync. The sync
    // file and its checks go to disk in the order that leaves one whole state
    // whenever the tool is stopped.
    const QList<RowCheck> checks = align::PlacedChecks(rows, lines, video, before);
    QList<CheckedRecord> checked;
    for (qsizetype i = 0; i < records.size(); ++i)
        checked.append({records.at(i), checks.at(i)});
    QString error;
    if (!WriteSyncFileWithChecks(*out, records, checked, &error))
        return fail(QStringLiteral("impossibile scrivere \"%1\": %2").arg(*out, error));

    // low and anchored are counted as 0 or 1 per row.
    int low = 0, kept = 0;
    for (const align::LinePlacement& row : rows) {
        low += row.low;
        kept += row.anchored;
    }
    std::printf("%s\n", qPrintable(languageLine));
    std::printf(
        "%s\n",
        qPrintable(QStringLiteral("Righe sincronizzate: %1 in %2").arg(rows.size()).arg(*out)));
    // The kept count appears only when the replaced file gave anchors.
    if (!anchors.empty())
        std::printf("%s\n", qPrintable(QStringLiteral("Righe fatte a mano o confermate, rimaste "
                                                      "dove erano: %1")
                                           .arg(kept)));
    if (low > 0) {
        std::printf(
            "%s\n",
            qPrintable(QStringLiteral("Righe da verificare (affidabilità bassa): %1").arg(low)));
        // Each doubtful row is listed with its start time from clock() and its line text, with
        // whitespace runs collapsed.
        for (const align::LinePlacement& row : rows)
            if (row.low)
                std::printf("  %s  %s\n", qPrintable(clock(row.seconds)),
                            qPrintable(lines[row.line].text.simplified()));
    }
    return 0;
}
