// verbalux-files: makes and inspects the scrambled line files of Verbalux.

#include "CommandArguments.h"
#include "ExportCommand.h"
#include "PublishCommand.h"
#include "align.h"
#include "app/CommandLine.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"
#include "version.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

using namespace verbalux;

namespace {

// The exit status for usage errors, which matches the "2 uso errato" stated in the help.
constexpr int kUsageError = 2;

// The full help. It also serves as the short usage text for scramble, unscramble and lines.
const char* const kHelp =
    "Uso:\n"
    "  verbalux-files scramble --kind sync|interventions TESTO USCITA\n"
    "  verbalux-files unscramble --kind sync|interventions FILE\n"
    "  verbalux-files lines FILE\n"
    "  verbalux-files export --format srt|vtt|eaf|csv FILESYNC --doc DOCUMENTO\n"
    "                        [--interventions FILE] [--media FILE] [--sample-rate HZ]\n"
    "                        [--no-speaker-prefix] [-o USCITA]\n"
    "  verbalux-files align REGISTRAZIONE [--doc DOCUMENTO] [--language CODICE]\n"
    "                       [-o FILESYNC] [--force]\n"
    "  verbalux-files publish REGISTRAZIONE [--doc DOCUMENTO] -o CARTELLA\n"
    "                         [--copy | --link] [--language CODICE]\n"
    "  verbalux-files COMANDO --help\n"
    "  verbalux-files --help | --version\n"
    "\n"
    "Accanto a una registrazione Verbalux tiene due tipi di file di righe cifrate:\n"
    "  file di sincronizzazione (.saw audio, .svw video): una riga per ogni riga\n"
    "    sincronizzata della trascrizione, \"posizione,=inizio,=fine\" (posizione in\n"
    "    ms per l'audio, in unità di 100 ns per il video; inizio e fine sono\n"
    "    posizioni di carattere nel documento);\n"
    "  file degli interventi (.iar audio, .ivr video): un intervento per riga,\n"
    "    \"tempo, etichetta\" (tempo in ms x frequenza di campionamento per l'audio,\n"
    "    in unità di 100 ns per il video; di solito l'etichetta finisce con un\n"
    "    orario come 00:12:05).\n"
    "Ogni riga è cifrata a sé con la chiave del suo tipo e finisce con CR LF; non\n"
    "c'è intestazione.\n"
    "\n"
    "Comandi:\n"
    "  scramble    ogni riga del file di testo TESTO (righe chiuse da LF o CR LF)\n"
    "              diventa una riga cifrata di USCITA; le righe vuote sono saltate\n"
    "              con un avviso. Se la forma cifrata di una riga non si potrebbe\n"
    "              rileggere fedelmente (conterrebbe CR LF, sarebbe vuota o\n"
    "              conterrebbe i byte \"CHARNULL\"), il suo numero iniziale è scritto\n"
    "              con zeri davanti finché si può, con un avviso; una riga che così\n"
    "              non si può conservare è rifiutata: stato di uscita 1 e USCITA non\n"
    "              viene scritto.\n"
    "  unscramble  stampa le righe in chiaro di FILE, una per riga.\n"
    "  lines       stampa ogni riga conservata in FILE così come il programma la\n"
    "              separa, in esadecimale.\n"
    "  export      scrive il file di sincronizzazione FILESYNC come sottotitoli (srt,\n"
    "              vtt), annotazioni (eaf) o tabella (csv); il testo di ogni riga è\n"
    "              letto dalla trascrizione DOCUMENTO da un LibreOffice privato senza\n"
    "              finestre; vedere verbalux-files export --help.\n"
    "  align       colloca ogni riga della trascrizione (DOCUMENTO, predefinita: il\n"
    "              .doc, .odt, .docx o .rtf accanto a REGISTRAZIONE) sulla\n"
    "              registrazione e ne scrive il file di sincronizzazione (FILESYNC,\n"
    "              predefinito: accanto a REGISTRAZIONE); uno che esiste già è\n"
    "              sostituito solo con --force. La voce segue la lingua della\n"
    "              trascrizione, se --language non dice quale. Le righe dubbie sono\n"
    "              elencate in FILESYNC.verifica, che la \"Verifica Righe\" della\n"
    "              barra percorre.\n"
    "  publish     scrive CARTELLA/index.html, la pagina di trascrizione interattiva\n"
    "              della seduta sincronizzata, che si apre dal disco con la sua\n"
    "              registrazione (copiata, o collegata con --link); vedere\n"
    "              verbalux-files publish --help.\n"
    "\n"
    "Mettere -- prima di un operando che comincia con un trattino.\n"
    "Stato di uscita: 0 fatto, 1 un file non si è potuto leggere, scrivere o\n"
    "conservare, 2 uso errato.\n";

// Prints the message, a blank line and the full help on stderr, and returns status 2.
int usage(const char* message) {
    std::fprintf(stderr, "verbalux-files: %s\n\n%s", message, kHelp);
    return kUsageError;
}

// Any --kind other than the two names gives nullptr, which the caller reports as a usage error.
const KeyTriple* keyFor(const std::string& kind) {
    if (kind == "sync")
        return &kSyncFileKey;
    if (kind == "interventions")
        return &kInterventionsFileKey;
    return nullptr;
}

// Splits a plain text file at LF, dropping a CR before it; a final line
// ending does not add an empty line.
QList<QByteArray> plainLines(const QByteArray& text) {
    // For example, "a\r\nb\n" splits into "a\r", "b" and "". The empty last piece is dropped, and
    // the CR is chopped from "a\r", leaving "a" and "b". An empty file gives no lines. Empty lines
    // inside the file are kept, so scramble can warn about them by number.
    QList<QByteArray> lines = text.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (QByteArray& line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return lines;
}

// Every line is scrambled in memory first. The output file is written in one call only after all
// lines have passed, so a refused line leaves USCITA unwritten.
int scramble(const KeyTriple& key, const QString& plainPath, const QString& outPath) {
    QFile in(plainPath);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "verbalux-files: impossibile leggere %s: %s\n", qPrintable(plainPath),
                     qPrintable(in.errorString()));
        return 1;
    }
    const QList<QByteArray> plain = plainLines(in.readAll());
    QList<QByteArray> scrambled;
    for (qsizetype i = 0; i < plain.size(); ++i) {
        // Numbers count from 1 and include skipped empty lines, so each warning names the line as
        // it stands in the text file.
        const long long number = static_cast<long long>(i + 1);
        if (plain[i].isEmpty()) {
            std::fprintf(stderr, "verbalux-files: avviso: la riga %lld è vuota: saltata\n", number);
            continue;
        }
        // An empty result means no storable form was found. The reason is then asked about the
        // plain scrambled form.
        const std::optional<QByteArray> line = ScrambleStorable(plain[i], key);
        if (!line) {
            std::fprintf(stderr,
                         "verbalux-files: la riga %lld (\"%s\") non si può conservare: %s; "
                         "nulla è stato scritto\n",
                         number, plain[i].constData(),
                         qPrintable(UnstorableReason(ScrambleLine(plain[i], key))));
            return 1;
        }
        // A stored line that differs from the plain scrambled form had zeros put before its
        // number, which is reported as a warning.
        if (*line != ScrambleLine(plain[i], key))
            std::fprintf(stderr,
                         "verbalux-files: avviso: la riga %lld è conservata con zeri davanti "
                         "al suo numero\n",
                         number);
        scrambled.append(*line);
    }
    QString error;
    if (!SaveScrambledLines(outPath, scrambled, &error)) {
        std::fprintf(stderr, "verbalux-files: impossibile scrivere %s: %s\n", qPrintable(outPath),
                     qPrintable(error));
        return 1;
    }
    return 0;
}

// The file is opened only to test it and report the reason for a failure, before LeggeListaDaMemo
// is given the path.
bool readable(const QString& path) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly))
        return true;
    std::fprintf(stderr, "verbalux-files: impossibile leggere %s: %s\n", qPrintable(path),
                 qPrintable(f.errorString()));
    return false;
}

// Each stored line is unscrambled on its own. fwrite with the explicit size writes every byte,
// including any NUL, and each line ends with LF.
int unscramble(const KeyTriple& key, const QString& path) {
    if (!readable(path))
        return 1;
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    for (const QByteArray& line : lines) {
        const QByteArray plain = UnscrambleLine(line, key);
        std::fwrite(plain.constData(), 1, static_cast<size_t>(plain.size()), stdout);
        std::fputc('\n', stdout);
    }
    return 0;
}

int hexLines(const QString& path) {
    if (!readable(path))
        return 1;
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    // Bytes are separated by spaces; for example, the bytes 0x41 and 0x0D print as "41 0d".
    for (const QByteArray& line : lines)
        std::printf("%s\n", line.toHex(' ').constData());
    return 0;
}

} // namespace

// Reads only -h and -v before the command word, then sends everything after the command to that
// command.
int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    // Single-dash words are read as long options, so "-help" is treated as "--help".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Everything after the command is the command's own.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption versionOption(
        QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(helpOption);
    parser.addOption(versionOption);
    // Parser errors are translated into Italian before the usage text is shown.
    if (!parser.parse(arguments))
        return usage(qPrintable(ItalianParseError(parser.errorText())));
    if (parser.isSet(helpOption)) {
        std::fputs(kHelp, stdout);
        return 0;
    }
    if (parser.isSet(versionOption)) {
        std::fputs("verbalux-files " VERBALUX_FILE_VERSION "\n", stdout);
        return 0;
    }
    QStringList args = parser.positionalArguments();
    if (args.isEmpty())
        return usage("manca il comando");
    const QString command = args.takeFirst();
    // These three commands parse their own options and create their own application object.
    if (command == QLatin1String("align"))
        return RunAlign(args);
    if (command == QLatin1String("export"))
        return RunExport(args);
    if (command == QLatin1String("publish"))
        return RunPublish(args);

    // The remaining commands share this parser; only scramble and unscramble add --kind.
    QCommandLineParser commandParser;
    const QCommandLineOption kindOption(QStringLiteral("kind"), QString(), QStringLiteral("kind"));
    if (command == QLatin1String("scramble") || command == QLatin1String("unscramble")) {
        commandParser.addOption(kindOption);
        const bool scrambling = command == QLatin1String("scramble");
        const QByteArray name = command.toLatin1();
        // scramble needs two operands, the text file and the output; unscramble needs one.
        if (const auto status =
                ParseCommandArguments(commandParser, name.constData(), args, scrambling ? 2 : 1,
                                      scrambling ? 2 : 1, kHelp, kHelp))
            return *status;
        if (!commandParser.isSet(kindOption))
            return usage("manca --kind sync|interventions");
        const KeyTriple* key = keyFor(commandParser.value(kindOption).toStdString());
        if (!key)
            return usage("--kind deve essere sync o interventions");
        const QStringList operands = commandParser.positionalArguments();
        return scrambling ? scramble(*key, operands[0], operands[1])
                          : unscramble(*key, operands[0]);
    }
    if (command == QLatin1String("lines")) {
        if (const auto status =
                ParseCommandArguments(commandParser, "lines", args, 1, 1, kHelp, kHelp))
            return *status;
        return hexLines(commandParser.positionalArguments().first());
    }
    // Any other command word is a usage error and gives status 2.
    return usage(qPrintable(QStringLiteral("comando sconosciuto \"%1\"").arg(command)));
}
