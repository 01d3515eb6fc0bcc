// The command-line tool for scrambled files, run as users run it.

#include "HelpLayout.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"
#include "version.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

using namespace verbalux;

namespace {

// Exit status and both output streams of one run of the tool.
struct ToolRun {
    int status;
    QByteArray out;
    QByteArray err;
};

// Runs the built tool at VERBALUX_FILES_TOOL with args, waiting at most ten seconds; status is
// QProcess::exitCode().
ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VERBALUX_FILES_TOOL), args);
    p.waitForFinished(10000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

// ASSERT_TRUE returns from this helper only, so a failed open leaves the calling test running
// without the file.
void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

// The plain input mixes CR LF and LF endings. The stored file ends every scrambled line with CR
// LF, unscramble prints the lines back with LF, and lines prints one line per stored line.
TEST(VerbaluxFiles, ScrambleThenUnscrambleGivesThePlainLinesBack) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    const QString out = dir.filePath(QStringLiteral("seduta.iar"));
    write(plain, "0, Presidente 00:00:00\r\n441000000, Relatore 00:00:10\n");

    ToolRun r = tool({"scramble", "--kind", "interventions", plain, out});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray stored = f.readAll();
    EXPECT_EQ(stored, ScrambleLine("0, Presidente 00:00:00", kInterventionsFileKey) + "\r\n" +
                          ScrambleLine("441000000, Relatore 00:00:10", kInterventionsFileKey) +
                          "\r\n");

    r = tool({"unscramble", "--kind", "interventions", out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, QByteArray("0, Presidente 00:00:00\n441000000, Relatore 00:00:10\n"));

    r = tool({"lines", out});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out.count('\n'), 2);
}

// The first line made by `make` from 0, 1, 2 ... whose plain scrambled form
// could not be stored.
static QByteArray firstUnstorable(const std::function<QByteArray(int)>& make,
                                  const KeyTriple& key) {
    // The loop has no bound: it relies on some i giving a line whose plain scramble is unstorable.
    // It returns that plain line, not its scrambled form.
    for (int i = 0;; ++i) {
        if (!UnstorableReason(ScrambleLine(make(i), key)).isEmpty())
            return make(i);
    }
}

TEST(VerbaluxFiles, StoresEveryNumberedLineAndSkipsEmptyLines) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    const QString out = dir.filePath(QStringLiteral("seduta.iar"));
    const QByteArray hard =
        firstUnstorable([](int i) { return QByteArray::number(i * 441) + ", Relatore 00:00:01"; },
                        kInterventionsFileKey);
    // A line the plain scramble cannot store, and a doubled final newline.
    write(plain, "0, Presidente 00:00:00\n" + hard + "\n\n");

    ToolRun r = tool({"scramble", "--kind", "interventions", plain, out});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    // The doubled newline makes an empty third line, which is reported and skipped, so the file
    // holds two lines.
    EXPECT_TRUE(r.err.contains("la riga 3 è vuota")) << r.err.constData();
    EXPECT_TRUE(r.err.contains("la riga 2 è conservata con zeri davanti")) << r.err.constData();

    // The program reads every line back with its time.
    QList<QByteArray> lines;
    // LeggeListaDaMemo reads the stored lines back. The padded line must parse to the same record
    // as the plain one.
    LeggeListaDaMemo(lines, out);
    ASSERT_EQ(lines.size(), 2);
    const auto record = ParseInterventionRecord(UnscrambleLine(lines[1], kInterventionsFileKey));
    ASSERT_TRUE(record);
    EXPECT_EQ(record, ParseInterventionRecord(hard));

    // Sync rows are stored the same way.
    const QByteArray row =
        firstUnstorable([](int i) { return QByteArray::number(i) + ",=7,=26"; }, kSyncFileKey);
    // A sync row pads its position field the same way, so the row read back equals the one
    // written.
    write(plain, row + "\r\n");
    r = tool({"scramble", "--kind", "sync", plain, out});
    ASSERT_EQ(r.status, 0) << r.err.constData();
    lines.clear();
    LeggeListaDaMemo(lines, out);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(ParseSyncRecord(UnscrambleLine(lines[0], kSyncFileKey)), ParseSyncRecord(row));
}

TEST(VerbaluxFiles, RefusesALineItCannotStoreAndWritesNothing) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    const QString out = dir.filePath(QStringLiteral("x.iar"));
    // Without a leading number there is nothing to pad.
    const QByteArray hard = firstUnstorable(
        [](int i) { return "Relatore " + QByteArray::number(i); }, kInterventionsFileKey);
    write(plain, "0, Presidente 00:00:00\n" + hard + "\n");
    const ToolRun r = tool({"scramble", "--kind", "interventions", plain, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("la riga 2 (")) << r.err.constData();
    EXPECT_FALSE(QFile::exists(out));
}

TEST(VerbaluxFiles, UsageErrorsExitWith2) {
    // A wrong option is an error of usage, never an operand.
    const QStringList wrong[] = {
        {},
        {"frobnicate"},
        {"--kind", "sync", "lines", "x"},
        {"scramble", "--kind", "other", "a", "b"},
        {"scramble", "--kind", "sync", "--bogus", "b"},
        {"scramble", "--kind", "sync", "a"},
        {"unscramble", "x"},
        {"unscramble", "--kind", "sync", "-x"},
        {"lines", "-x"},
        {"lines", "a", "b"},
        {"export", "--format", "srt", "a.saw", "--doc", "a.doc", "--bogus"},
        {"export", "--format", "srt", "a.saw", "--doc"},
        {"align", "--bogus", "a.mp3"},
        {"align"},
    };
    // The cases cover no command and an unknown command, an option before the command, and an
    // unknown --kind or unknown option. They also cover too few or too many operands, no --kind,
    // an option where an operand goes and an option missing its value. An unreadable file is a
    // data error, exit 1, not a usage error.
    for (const QStringList& args : wrong) {
        const ToolRun r = tool(args);
        EXPECT_EQ(r.status, 2) << args.join(' ').toStdString() << ": " << r.err.constData();
        EXPECT_TRUE(r.err.contains("Uso:")) << r.err.constData();
    }
    EXPECT_EQ(tool({"lines", "/nonexistent/file"}).status, 1);
}

// --help names every command, every option and the exit statuses, laid out so that
// ExpectAlignedHelp accepts it. --version starts with the tool name and VERBALUX_FILE_VERSION.
TEST(VerbaluxFiles, HelpAndVersionNameEveryCommandInItalian) {
    const ToolRun help = tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.startsWith("Uso:\n"));
    EXPECT_TRUE(help.out.contains(".saw"));
    for (const char* command : {"scramble", "unscramble", "lines", "export", "align", "publish"})
        EXPECT_TRUE(help.out.contains(QByteArray("verbalux-files ") + command)) << command;
    for (const char* option :
         {"--version", "--kind", "--format", "--doc", "--interventions", "--media", "--sample-rate",
          "--no-speaker-prefix", "-o ", "--force", "--link"})
        EXPECT_TRUE(help.out.contains(option)) << option;
    EXPECT_TRUE(help.out.contains("Stato di uscita"));
    helptest::ExpectAlignedHelp(QString::fromUtf8(help.out));

    const ToolRun version = tool({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_TRUE(version.out.startsWith("verbalux-files " VERBALUX_FILE_VERSION "\n"))
        << version.out.constData();

    // Each command's own help, and its usage after a mistake.
    const struct {
        QStringList help;
        QStringList wrong;
        const char* says;
    } commands[] = {
        {{"export", "--help"}, {"export", "--bogus"}, "--format srt|vtt|eaf|csv"},
        {{"align", "-h"}, {"align", "--bogus", "a.mp3"}, "--force"},
        {{"publish", "--help"}, {"publish", "--bogus", "a.mp3"}, "--link"},
    };
    // A command's own help exits 0 on standard output, its usage line first. An unknown option
    // exits 2, naming the option without dashes, with aligned usage on standard error.
    for (const auto& c : commands) {
        SCOPED_TRACE(c.help.join(' ').toStdString());
        const ToolRun own = tool(c.help);
        EXPECT_EQ(own.status, 0);
        EXPECT_TRUE(own.out.startsWith("Uso: verbalux-files " + c.help[0].toUtf8()))
            << own.out.constData();
        EXPECT_TRUE(own.out.contains(c.says));
        EXPECT_TRUE(own.out.contains("Opzioni:"));
        helptest::ExpectAlignedHelp(QString::fromUtf8(own.out));
        const ToolRun wrong = tool(c.wrong);
        EXPECT_EQ(wrong.status, 2);
        EXPECT_TRUE(wrong.err.contains("opzione sconosciuta 'bogus'")) << wrong.err.constData();
        helptest::ExpectAlignedHelp(QString::fromUtf8(wrong.err));
    }
}

// Without --doc the transcript is looked for beside the recording in every
// format it may have; the message names them.
TEST(VerbaluxFiles, AlignWithoutATranscriptNamesTheFormatsLookedFor) {
    QTemporaryDir dir;
    const QString wav = dir.filePath("seduta.wav");
    write(wav, "RIFF");
    const ToolRun r = tool({"align", wav});
    EXPECT_EQ(r.status, 1);
    const QString err = QString::fromUtf8(r.err);
    EXPECT_TRUE(err.contains(QStringLiteral("nessuna trascrizione accanto alla registrazione")))
        << r.err.constData();
    // The message names the transcript path without extension, followed by a quote, then the
    // extensions tried; nothing is written beside the recording.
    EXPECT_TRUE(err.contains(dir.filePath("seduta\"")));
    EXPECT_TRUE(err.contains(QStringLiteral(".doc, .odt, .docx o .rtf"))) << r.err.constData();
    EXPECT_FALSE(QFile::exists(dir.filePath("seduta.saw")));
}
