/*
 * Reads one command's arguments with QCommandLineParser after adding -h/--help to the caller's
 * options. It turns the result into an exit status or nothing: 0 after printing help, or 2 through
 * CommandUsageError. A 2 comes from a parse error reworded in Italian or a wrong number of
 * operands. Nothing is returned when the command should go on.
 */
#include "CommandArguments.h"

#include "app/CommandLine.h"

#include <cstdio>

std::optional<int> ParseCommandArguments(QCommandLineParser& parser, const char* command,
                                         const QStringList& args, qsizetype minOperands,
                                         qsizetype maxOperands, const char* usage,
                                         const char* help) {
    // "-o" is one option, as is "--doc"; a word after one dash is never a set
    // of letters.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption helpOption(QStringList{QStringLiteral("h"), QStringLiteral("help")});
    parser.addOption(helpOption);
    // QCommandLineParser::parse takes its first element as the program name, so one is put before
    // args.
    if (!parser.parse(QStringList{QStringLiteral("verbalux-files")} + args))
        return CommandUsageError(command, verbalux::ItalianParseError(parser.errorText()), usage);
    if (parser.isSet(helpOption)) {
        std::fputs(help, stdout);
        return 0;
    }
    const qsizetype operands = parser.positionalArguments().size();
    if (operands < minOperands)
        return CommandUsageError(command, QStringLiteral("manca un operando"), usage);
    // The first extra operand is named: with maxOperands 1 and operands "a b", the message quotes
    // "b".
    if (operands > maxOperands)
        return CommandUsageError(command,
                                 QStringLiteral("operando inatteso \"%1\"")
                                     .arg(parser.positionalArguments().at(maxOperands)),
                                 usage);
    return std::nullopt;
}

int CommandUsageError(const char* command, const QString& reason, const char* usage) {
    std::fprintf(stderr, "verbalux-files %s: %s\n\n%s", command, qPrintable(reason), usage);
    return 2;
}
