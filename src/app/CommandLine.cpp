/*
 * Turns the command line into one of four outcomes (run, help, version or usage error) before any
 * QApplication exists. ParseBarCommandLine registers help, version and every Qt option from
 * kQtOptions on a QCommandLineParser, then returns at the first outcome that applies. When the
 * program runs, it keeps the positional file names and rebuilds the Qt options, in the order
 * given, into the argument list the QApplication will receive. ItalianParseError rewrites the
 * parser's English error text for the usage-error path.
 */
#include "app/CommandLine.h"

#include "version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <iterator>

namespace verbalux {

namespace {

// One of Qt's own options: its name without the leading dash, and whether the next argument
// belongs to it as its value.
struct QtOption {
    const char* name;
    bool takesValue;
};

// The options QApplication and its X11 platform take for themselves; they
// are accepted here and handed on to it.
constexpr QtOption kQtOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qwindowgeometry", true},
    {"geometry", true},
    {"qwindowicon", true},
    {"icon", true},
    {"qwindowtitle", true},
    {"title", true},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"display", true},
    {"name", true},
    {"visual", true},
    {"reverse", false},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"widgetcount", false},
    {"testability", false},
};

// The help, written out whole: the parser's own would be in English.
const char* const kHelp =
    "Uso: verbalux [opzioni] [FILE...]\n"
    "Riproduce la registrazione di una riunione su una barra agganciata al fondo\n"
    "dello schermo, mentre la sua trascrizione è aperta in sola lettura in\n"
    "LibreOffice Writer.\n"
    "\n"
    "Opzioni:\n"
    "  -h, --help     mostra questo aiuto ed esce\n"
    "  -v, --version  mostra la versione ed esce\n"
    "\n"
    "Argomenti:\n"
    "  FILE           registrazioni da aprire (audio .wav .mp1 .mp2 .mp3 .wma .ogg,\n"
    "                 video .avi .mpg .wmv .vob .divx .xvid): la prima si apre con la\n"
    "                 sua trascrizione, tutte compaiono nella Scaletta File Media\n"
    "\n"
    "Se la barra è già in funzione, riceve i file e questo avvio termina.\n"
    "Mettere -- prima di un file il cui nome comincia con un trattino.\n"
    "\n"
    "Le opzioni proprie di Qt (-platform, -display, -style, -reverse ...) passano a\n"
    "Qt. La barra richiede X11: se -platform o QT_QPA_PLATFORM non dicono altro,\n"
    "funziona su xcb, in una sessione Wayland attraverso Xwayland.\n"
    "\n"
    "Impostazioni: ~/.config/Verbalux/verbalux.ini (o sotto $XDG_CONFIG_HOME).\n"
    "Stato di uscita: 0 fatto, 1 la barra non si è potuta avviare, 2 uso errato.\n";

// Repeated at the head of the usage-error text so that a wrong invocation shows the expected form
// without the full help.
const QString kUsageLine = QStringLiteral("Uso: verbalux [opzioni] [FILE...]");

} // namespace

// Patterns are tried in table order and the first match wins; its single capture fills %1. For
// example, "Unknown option 'x'." becomes "opzione sconosciuta 'x'.". Text that matches no pattern
// is returned as it was given.
QString ItalianParseError(const QString& error) {
    // The parser's messages, which Qt writes in English.
    static const std::pair<const char*, const char*> kMessages[] = {
        {R"(^Unknown option '(.*)'\.$)", "opzione sconosciuta '%1'."},
        {R"(^Unknown options: (.*)\.$)", "opzioni sconosciute: %1."},
        {R"(^Missing value after '(.*)'\.$)", "manca il valore dopo '%1'."},
        {R"(^Unexpected value after '(.*)'\.$)", "valore inatteso dopo '%1'."},
    };
    for (const auto& [english, italian] : kMessages) {
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromLatin1(english)).match(error);
        if (m.hasMatch())
            return QString::fromUtf8(italian).arg(m.captured(1));
    }
    return error;
}

// Help is checked before version, so "-h -v" prints only the help. Neither of those paths fills
// files or qtArguments.
BarCommandLine ParseBarCommandLine(const QStringList& arguments, const QString& qpaPlatform) {
    QCommandLineParser parser;
    // Qt spells its options with one dash: "-platform" is one option, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    const QCommandLineOption version(QStringList{QStringLiteral("v"), QStringLiteral("version")});
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption& o : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(o.name));
        if (o.takesValue)
            option.setValueName(QStringLiteral("value"));
        // Hidden so that a generated help would not list them; the help text kHelp mentions them
        // by name instead.
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }

    BarCommandLine result;
    // Any parse failure, such as an unknown option or a value-taking option given last with
    // nothing after it, yields Error with exit status 2.
    if (!parser.parse(arguments)) {
        result.action = BarCommandLine::Action::Error;
        result.exitCode = 2;
        result.text = ItalianParseError(parser.errorText()) + QLatin1Char('\n') + kUsageLine +
                      QStringLiteral("\n'verbalux --help' elenca le opzioni.\n");
        return result;
    }
    if (parser.isSet(help)) {
        result.action = BarCommandLine::Action::Help;
        result.text = QString::fromUtf8(kHelp);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = BarCommandLine::Action::Version;
        result.text = QStringLiteral("verbalux " VERBALUX_FILE_VERSION "\n");
        return result;
    }

    result.files = parser.positionalArguments();
    // The program's name comes first, as QApplication expects; an empty list falls back to
    // "verbalux".
    result.qtArguments << (arguments.isEmpty() ? QStringLiteral("verbalux") : arguments.first());
    // Qt's options in the order given, each value with its option.
    QHash<QString, qsizetype> used;
    for (const QString& name : parser.optionNames()) {
        const auto qt =
            std::find_if(std::begin(kQtOptions), std::end(kQtOptions),
                         [&](const QtOption& o) { return name == QLatin1String(o.name); });
        if (qt == std::end(kQtOptions))
            continue;
        result.qtArguments << QLatin1Char('-') + name;
        if (qt->takesValue)
            result.qtArguments << parser.values(name).at(used[name]++);
    }
    // xcb is added only when neither QT_QPA_PLATFORM nor -platform made a choice; an explicit
    // choice is passed through untouched.
    if (qpaPlatform.isEmpty() && !parser.isSet(QStringLiteral("platform")))
        result.qtArguments << QStringLiteral("-platform") << QStringLiteral("xcb");
    return result;
}

} // namespace verbalux
