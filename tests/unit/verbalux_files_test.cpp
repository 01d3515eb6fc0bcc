// The command-line tool for scrambled files, run as users run it.

#include "codec/Crypt32.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace verbalux;

namespace {

struct ToolRun {
    int status;
    QByteArray out;
    QByteArray err;
};

ToolRun tool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(VERBALUX_FILES_TOOL), args);
    p.waitForFinished(10000);
    return {p.exitCode(), p.readAllStandardOutput(), p.readAllStandardError()};
}

void write(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

} // namespace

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

TEST(VerbaluxFiles, RefusesALineItCannotStoreAndWritesNothing) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain.txt"));
    const QString out = dir.filePath(QStringLiteral("x.saw"));
    write(plain, "1,=2,=5\n\n3,=4,=9\n"); // the empty line would be dropped on reading
    const ToolRun r = tool({"scramble", "--kind", "sync", plain, out});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains("line 2")) << r.err.constData();
    EXPECT_FALSE(QFile::exists(out));
}

TEST(VerbaluxFiles, UsageErrorsExitWith2) {
    EXPECT_EQ(tool({}).status, 2);
    EXPECT_EQ(tool({"scramble", "--kind", "other", "a", "b"}).status, 2);
    EXPECT_EQ(tool({"unscramble", "x"}).status, 2);
    EXPECT_EQ(tool({"frobnicate"}).status, 2);
    const ToolRun help = tool({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_TRUE(help.out.contains(".saw"));
    EXPECT_EQ(tool({"lines", "/nonexistent/file"}).status, 1);
}
