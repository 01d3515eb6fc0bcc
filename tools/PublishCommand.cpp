// verbalux-files publish RECORDING [--doc DOC] -o FOLDER [--copy | --link] [--language CODE]

#include "PublishCommand.h"

#include "CommandArguments.h"

#include "core/MediaFiles.h"
#include "publish/PublishSession.h"

#ifdef VERBALUX_HAVE_OFFICE
#include "platform/office/OfficeWordApplication.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>
#include <limits>
#include <unistd.h>

using namespace verbalux;

namespace {

// Short usage text for this command; together with the full help in kHelp it is handed to
// ParseCommandArguments and to CommandUsageError.
const char* const kUsage = "Uso: verbalux-files publish REGISTRAZIONE [--doc DOCUMENTO] "
                           "-o CARTELLA\n"
                           "                             [--copy | --link] [--language CODICE]\n";

const char* const kHelp =
    "Uso: verbalux-files publish REGISTRAZIONE [--doc DOCUMENTO] -o CARTELLA\n"
    "                             [--copy | --link] [--language CODICE]\n"
    "\n"
    "Pubblica la seduta come pagina di trascrizione interattiva: CARTELLA/index.html\n"
    "si apre nel browser dal disco, senza server e senza rete; un clic su una parola\n"
    "fa ascoltare la registrazione da lì, il testo segue l'ascolto, si può cercare e\n"
    "fare un link a un momento. Servono le righe sincronizzate (il .saw o .svw\n"
    "accanto alla registrazione); gli interventi (.iar, .ivr) danno i nomi di chi\n"
    "parla, il .fii il titolo.\n"
    "\n"
    "Opzioni:\n"
    "  --doc DOCUMENTO     la trascrizione (predefinita: quella accanto alla\n"
    "                      registrazione, .doc, .odt, .docx o .rtf in quest'ordine)\n"
    "  -o CARTELLA         la cartella scritta; una che esiste è sostituita solo se è\n"
    "                      vuota o è una pubblicazione precedente\n"
    "  --copy              copia la registrazione nella cartella (predefinito)\n"
    "  --link              la pagina usa la registrazione dov'è, con un percorso\n"
    "                      relativo\n"
    "  --language CODICE   la lingua della voce sintetica che colloca le parole (come\n"
    "                      per align)\n"
    "  -h, --help          mostra questo aiuto ed esce\n"
    "\n"
    "Stato di uscita: 0 fatto, 1 errore (nulla è scritto), 2 uso errato.\n";

// Prints the message on stderr after the command's name and gives exit status 1, so each error
// path can end with a single `return fail(...)`.
int fail(const QString& message) {
    std::fprintf(stderr, "verbalux-files publish: %s\n", qPrintable(message));
    return 1;
}

// The sequence "\r\033[K" moves to the start of the line and erases it, so each call overwrites
// the previous progress text, and an empty text just clears the line. Whether stderr is a terminal
// is checked once, on the first call, and kept in the static. When output is redirected nothing is
// written, so logs get no progress lines.
void show(const QString& text) {
    static const bool tty = ::isatty(STDERR_FILENO);
    if (!tty)
        return;
    std::fprintf(stderr, "\r\033[K%s", qPrintable(text));
    std::fflush(stderr);
}

} // namespace

// Checks the command line, reads the transcript's whole text and marked language through a
// headless word processor, then gives the request to PublishSession and prints its counts. Usage
// errors return 2, other failures 1, success 0.
int RunPublish(const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption docOption(QStringLiteral("doc"), QString(), QStringLiteral("doc"));
    const QCommandLineOption outOption(QStringLiteral("o"), QString(), QStringLiteral("out"));
    const QCommandLineOption copyOption(QStringLiteral("copy"));
    const QCommandLineOption linkOption(QStringLiteral("link"));
    const QCommandLineOption languageOption(QStringLiteral("language"), QString(),
                                            QStringLiteral("code"));
    for (const QCommandLineOption& o :
         {docOption, outOption, copyOption, linkOption, languageOption})
        parser.addOption(o);
    // Exactly one operand, the recording, is asked for. A returned status means the command stops
    // here with that status.
    if (const auto status = ParseCommandArguments(parser, "publish", args, 1, 1, kUsage, kHelp))
        return *status;
    // Unlike align's sync file, the output folder has no default, so a missing -o is a usage
    // error.
    if (!parser.isSet(outOption))
        return CommandUsageError("publish", QStringLiteral("manca -o CARTELLA"), kUsage);
    // The two flags pick opposite ways of bringing the media into the page; with neither given,
    // copyMedia stays true below.
    if (parser.isSet(copyOption) && parser.isSet(linkOption))
        return CommandUsageError("publish", QStringLiteral("--copy e --link si escludono"), kUsage);
    // The application object is built only once the arguments have passed, with a fixed
    // one-element argv. It lives until RunPublish returns, covering both the document reading and
    // the publishing.
    int argc = 1;
    char name[] = "verbalux-files";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);

    PublishRequest request;
    request.recording = parser.positionalArguments().first();
    request.folder = parser.value(outOption);
    request.copyMedia = !parser.isSet(linkOption);
    // Trimmed, so a value with stray spaces still reads as the bare code; without --language the
    // value is empty.
    request.language = parser.value(languageOption).trimmed();
    // Without --doc the transcript is looked for beside the recording. The existence check below
    // covers both cases and names the path that was tried.
    const QString doc =
        parser.isSet(docOption) ? parser.value(docOption) : FindTranscript(request.recording);
    if (!QFileInfo(request.recording).isFile())
        return fail(QStringLiteral("la registrazione \"%1\" non esiste.").arg(request.recording));
    if (!QFileInfo(doc).isFile())
        return fail(QStringLiteral("la trascrizione \"%1\" non esiste.").arg(doc));

#ifdef VERBALUX_HAVE_OFFICE
    // The word processor runs without a window, using its own profile folder under the cache
    // location, separate from the one align uses.
    try {
        OfficeOptions options;
        options.headless = true;
        options.profileDir =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
            QStringLiteral("/verbalux/publish-office-profile");
        show(QStringLiteral("Lettura della trascrizione..."));
        OfficeWordApplication word(options);
        word.openDocument(doc, true);
        // Asking for the range from 0 to the largest int32_t takes the document's whole text in
        // one piece, whatever its length.
        request.text = word.rangeText({0, std::numeric_limits<int32_t>::max()});
        request.markedLanguage = word.textLanguage();
        word.quit();
    } catch (const std::exception& e) {
        // The progress line is cleared first, so the error starts on a clean line.
        show(QString());
        return fail(QStringLiteral("la trascrizione \"%1\" non si legge: %2")
                        .arg(doc, QString::fromUtf8(e.what())));
    }
#else
    return fail(QStringLiteral("questa versione non ha il collegamento al programma di "
                               "videoscrittura."));
#endif
    // Stage Reading shows the reading message; any other stage shows the word placement. A
    // negative fraction shows no percentage. Otherwise the fraction is truncated, so f = 0.427
    // shows " 42%". The callback always returns true.
    const PublishOutcome outcome = PublishSession(request, [](align::AlignStage stage, double f) {
        show((stage == align::AlignStage::Reading
                  ? QStringLiteral("Lettura della registrazione...")
                  : QStringLiteral("Collocazione delle parole...")) +
             (f < 0 ? QString() : QStringLiteral(" %1%").arg(int(f * 100))));
        return true;
    });
    // Cleared whether or not publishing succeeded, before any result or error is printed.
    show(QString());
    if (outcome.problem != PublishOutcome::Problem::None)
        return fail(outcome.message);
    // The summary goes to stdout, while progress, errors and warnings go to stderr. The folder is
    // shown as an absolute path, even when -o was relative.
    std::printf("%s\n", qPrintable(QStringLiteral("Pubblicata in %1: %2 righe, %3 parole "
                                                  "(lingua della voce: %4)")
                                       .arg(QFileInfo(request.folder).absoluteFilePath())
                                       .arg(outcome.rows)
                                       .arg(outcome.words)
                                       .arg(outcome.language)));
    // A warning is printed but the exit status stays 0.
    if (!outcome.warning.isEmpty())
        std::fprintf(stderr, "verbalux-files publish: %s\n", qPrintable(outcome.warning));
    return 0;
}
