// The line cipher, the scrambled-line reader and the crash-safe writer.

#include "codec/Crypt32.h"
#include "codec/ScrambledLineFile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

using namespace verbalux;

namespace {

// Builds a byte array from integer values, so tests can spell out NUL, CR, LF and other control
// bytes that a string literal would cut short or hide; each value is cast to char, keeping its low
// eight bits.
QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values)
        out.append(static_cast<char>(v));
    return out;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file simply
// compares unequal to any non-empty expectation.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE can only return from this void helper; gtest still records the failure, but the
// calling test carries on.
void writeFile(const QString& path, const QByteArray& data) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// One reader case: a label shown on failure, the raw bytes of the file and the lines
// SplitScrambledLines must return.
struct ReaderCase {
    const char* name;
    QByteArray file;
    QList<QByteArray> lines;
};

} // namespace

// The cases pin the reader's rules. Only a CR LF pair splits lines, so a lone CR or LF stays
// inside the line. A line made only of bytes 1..32 is dropped, but a NUL keeps it. The exact text
// CHARNULL, upper case only, becomes a single NUL byte.
TEST(ScrambledLineReader, SplitsOnlyAtCrLfAndDropsBlankLines) {
    const QList<ReaderCase> cases = {
        {"empty file", "", {}},
        {"only CR LF pairs", "\r\n\r\n\r\n", {}},
        {"no final CR LF", "ab\r\ncd", {"ab", "cd"}},
        {"CR inside a line", "ab\rcd\r\n", {"ab\rcd"}},
        {"LF inside a line", "ab\ncd\r\n", {"ab\ncd"}},
        {"line ending in CR", "ab\r\r\n", {"ab\r"}},
        {"NUL line survives", bytes({0, 0, 0, 13, 10}), {bytes({0, 0, 0})}},
        {"spaces dropped", "   \r\nx\r\n", {"x"}},
        {"tab and letter survive", "\ta\r\n", {"\ta"}},
        {"bytes 1..32 dropped", bytes({1, 9, 31, 32, 13, 10}), {}},
        {"blank lines between records", "a\r\n\r\n  \r\n\r\nb\r\n", {"a", "b"}},
        {"NUL inside text", bytes({'a', 0, 'b', 13, 10}), {bytes({'a', 0, 'b'})}},
        {"marker text turns into NUL", "xCHARNULLy\r\n", {bytes({'x', 0, 'y'})}},
        {"marker match is case-sensitive", "charnull\r\n", {"charnull"}},
    };
    for (const ReaderCase& c : cases)
        EXPECT_EQ(SplitScrambledLines(c.file), c.lines) << c.name;
}

TEST(ScrambledLineReader, MissingFileReadsAsEmptyAndTargetIsAppended) {
    QList<QByteArray> target{"kept"};
    // The reader appends to the list it is given. An unreadable path adds nothing and leaves the
    // earlier "kept" entry in place rather than clearing it.
    LeggeListaDaMemo(target, QStringLiteral("/nonexistent/verbalux/file.saw"));
    EXPECT_EQ(target, QList<QByteArray>{"kept"});

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.saw"));
    writeFile(path, "x\r\ny\r\n");
    LeggeListaDaMemo(target, path);
    EXPECT_EQ(target, (QList<QByteArray>{"kept", "x", "y"}));
}

// The lengths 0, 1, 255, 256 and 300 straddle a 256-byte boundary, and the last line holds all 256
// byte values. Every line must keep its size when scrambled and come back unchanged, under both
// keys.
TEST(Crypt32, RoundTripsEveryLengthAndEveryByteValue) {
    QList<QByteArray> lines;
    for (int len : {0, 1, 255, 256, 300}) {
        QByteArray line;
        for (int i = 0; i < len; ++i)
            line.append(static_cast<char>((i * 37 + 11) & 0xFF));
        lines << line;
    }
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    lines << all;
    for (const KeyTriple& key : {kSyncFileKey, kInterventionsFileKey}) {
        for (const QByteArray& plain : lines) {
            const QByteArray scrambled = ScrambleLine(plain, key);
            ASSERT_EQ(scrambled.size(), plain.size());
            EXPECT_EQ(UnscrambleLine(scrambled, key), plain) << "length " << plain.size();
        }
    }
    // The same plain line must scramble differently under the two keys, so the keys really give
    // the two file kinds different bytes.
    EXPECT_NE(ScrambleLine("83456,=1200,=1262", kSyncFileKey),
              ScrambleLine("83456,=1200,=1262", kInterventionsFileKey));
}

// The three-number overload gets each key with junk in its upper 16 bits. Its output must still
// equal the KeyTriple overload's.
TEST(Crypt32, OnlyTheLow16BitsOfTheKeysMatter) {
    // Bits 8..15 of the key register depend only on its low 16 bits.
    const QByteArray plain = "120, Relatore 00:00:03";
    const KeyTriple k = kSyncFileKey;
    EXPECT_EQ(ScrambleLine(plain, k.startKey | 0xABCD0000u, k.multiplier | 0x12340000u,
                           k.addend | 0x77770000u),
              ScrambleLine(plain, k));
}

// The hex string pins the scrambled output of one known line, so any change to the key values or
// the algorithm fails here.
TEST(Crypt32, KeysAreFixed) {
    // Files in users' hands were written with these; they must never change.
    EXPECT_EQ(ScrambleLine("0,=0,=3", kSyncFileKey).toHex(), QByteArray("6aa91907e39b56"));
    EXPECT_LE(kSyncFileKey.startKey, 0xFFFFu);
}

// The file is written raw, with a blank line between the two records. After the read drops that
// line and the save rewrites it, each stored line is followed by one CR LF and the blank line is
// gone.
TEST(ScrambledLineWriter, AppendingAndSavingKeepsEarlierRecords) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seduta.saw"));
    // Earlier records with NULs and a trailing CR, plus a blank line the reader drops.
    const QByteArray first = bytes({'a', 0, 'b'});
    const QByteArray second = bytes({'c', 13});
    writeFile(path, first + "\r\n\r\n" + second + "\r\n");

    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    ASSERT_EQ(lines, (QList<QByteArray>{first, second}));
    lines << ScrambleLine("1000,=5,=20", kSyncFileKey);
    ASSERT_TRUE(SaveScrambledLines(path, lines));

    EXPECT_EQ(readFile(path), first + "\r\n" + second + "\r\n" + lines[2] + "\r\n");
    QList<QByteArray> again;
    LeggeListaDaMemo(again, path);
    EXPECT_EQ(again, lines);
    // The listing includes hidden files, so any leftover helper file from the save would show up
    // next to the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("seduta.saw")});
}

// An empty line is written as a bare CR LF, even though the reader drops such a line when the file
// is read back.
TEST(ScrambledLineWriter, AnEmptyLineIsStoredAsBareCrLf) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("e.saw"));
    ASSERT_TRUE(SaveScrambledLines(path, {ScrambleLine("", kSyncFileKey)}));
    EXPECT_EQ(readFile(path), QByteArray("\r\n"));
}

TEST(ScrambledLineWriter, FailureLeavesTheOldFileAndReportsWhy) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("seduta.saw"));
    const QByteArray old = "old record\r\n";
    writeFile(path, old);

    // A folder that does not exist.
    QString error;
    EXPECT_FALSE(SaveScrambledLines(dir.filePath(QStringLiteral("missing/x.saw")), {"a"}, &error));
    EXPECT_FALSE(error.isEmpty());

    // A disk that fills up mid-write (a file-size limit works even for root).
    const QList<QByteArray> lines(200, QByteArray(100, 'x'));
    struct rlimit saved {};
    getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignoring it
    // makes the write fail with an error instead, which the writer has to report.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 4096;
    setrlimit(RLIMIT_FSIZE, &small);
    error.clear();
    const bool ok = SaveScrambledLines(path, lines, &error);
    // The limit and the handler are restored right after the call and before any check, so the
    // rest of the run is not held to 4096 bytes.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_FALSE(error.isEmpty());
    // After the failed save the old contents must still be there, with no partial file left in the
    // folder.
    EXPECT_EQ(readFile(path), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("seduta.saw")});
}

// UnstorableReason is empty for any line the reader would give back unchanged. That includes a
// trailing CR and NUL bytes. Otherwise it names what would be lost: a CR LF split, a line the
// reader would drop as blank, or the CHARNULL marker.
TEST(ScrambledLineWriter, NamesLinesThatCannotBeReadBack) {
    EXPECT_TRUE(UnstorableReason("ab\r\ncd").contains("CR LF"));
    EXPECT_TRUE(UnstorableReason("").contains("blank"));
    EXPECT_TRUE(UnstorableReason(bytes({1, 32, 9})).contains("blank"));
    EXPECT_TRUE(UnstorableReason("xxCHARNULLxx").contains("CHARNULL"));
    EXPECT_TRUE(UnstorableReason(bytes({'a', 13})).isEmpty());
    EXPECT_TRUE(UnstorableReason(bytes({0, 0})).isEmpty());
}
