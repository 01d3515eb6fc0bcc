#pragma once
// The command line of one verbalux-files command, read by QCommandLineParser.

#include <QCommandLineParser>
#include <QStringList>

#include <optional>

// Reads `args` (what follows the command's name) with the options already
// added to `parser`, and -h/--help. Returns the exit status when the command
// ends here: 0 after printing `help` on standard output for --help, 2 after
// printing the reason and `usage` (its own "Usage:" line
// first) on standard error for an unknown option, a
// missing value or a wrong number of operands. Returns nothing when the
// command goes on with parser.positionalArguments().
std::optional<int> ParseCommandArguments(QCommandLineParser& parser, const char* command,
                                         const QStringList& args, qsizetype minOperands,
                                         qsizetype maxOperands, const char* usage,
                                         const char* help);

// A usage error of `command`: the reason and the usage on standard error; 2.
int CommandUsageError(const char* command, const QString& reason, const char* usage);
