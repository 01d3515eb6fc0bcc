#include "app/CommandLine.h"

#include "version.h"

#include <QCommandLineOption>
#include <QCommandLineParser>

#include <QHash>

#include <algorithm>
#include <iterator>

namespace verbalux {

namespace {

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

const char* const kDescription =
    "Plays a recorded meeting on a bar docked at the bottom of the screen while\n"
    "its transcript is open read-only in LibreOffice Writer.";

const char* const kEpilogue =
    "\n"
    "When the bar already runs, it receives the files and this start ends.\n"
    "Put -- before a file whose name begins with a dash.\n"
    "\n"
    "Qt's own options (-platform, -display, -style, -reverse ...) are handed on\n"
    "to Qt. The bar needs X11: unless -platform or QT_QPA_PLATFORM says\n"
    "otherwise it runs on xcb, on a Wayland session through Xwayland.\n"
    "\n"
    "Settings: ~/.config/Verbalux/verbalux.ini (or under $XDG_CONFIG_HOME).\n"
    "Exit status: 0 done, 1 the bar could not start, 2 wrong usage.\n";

const QString kUsageLine = QStringLiteral("Usage: verbalux [options] [FILE...]");

// The parser's help with the program's own name in its usage line (the
// parser would name the running executable, or none before QApplication).
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    const qsizetype end = text.indexOf(QLatin1Char('\n'));
    text.replace(0, end < 0 ? text.size() : end, kUsageLine);
    return text + QLatin1String(kEpilogue);
}

} // namespace

BarCommandLine ParseBarCommandLine(const QStringList& arguments, const QString& qpaPlatform) {
    QCommandLineParser parser;
    // Qt spells its options with one dash: "-platform" is one option, not -p -l -a ...
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(QLatin1String(kDescription));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Displays this help and exits."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Displays the version and exits."));
    parser.addOption(help);
    parser.addOption(version);
    for (const QtOption& o : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(o.name));
        if (o.takesValue)
            option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    parser.addPositionalArgument(
        QStringLiteral("FILE"),
        QStringLiteral("Recordings to open (audio .wav .mp1 .mp2 .mp3 .wma .ogg, video .avi "
                       ".mpg .wmv .vob .divx .xvid): the first one opens with its transcript, "
                       "all of them are listed in the media list."),
        QStringLiteral("[FILE...]"));

    BarCommandLine result;
    if (!parser.parse(arguments)) {
        result.action = BarCommandLine::Action::Error;
        result.exitCode = 2;
        result.text = parser.errorText() + QLatin1Char('\n') + kUsageLine +
                      QStringLiteral("\n'verbalux --help' lists the options.\n");
        return result;
    }
    if (parser.isSet(help)) {
        result.action = BarCommandLine::Action::Help;
        result.text = HelpText(parser);
        return result;
    }
    if (parser.isSet(version)) {
        result.action = BarCommandLine::Action::Version;
        result.text = QStringLiteral("verbalux " VERBALUX_FILE_VERSION "\n");
        return result;
    }

    result.files = parser.positionalArguments();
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
    if (qpaPlatform.isEmpty() && !parser.isSet(QStringLiteral("platform")))
        result.qtArguments << QStringLiteral("-platform") << QStringLiteral("xcb");
    return result;
}

} // namespace verbalux
