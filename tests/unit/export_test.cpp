// Sync rows turned into subtitles, annotations and tables.

#include "codec/Ansi.h"
#include "export/SyncExport.h"
#include "support/ExportReaders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <limits>

using namespace verbalux;
using namespace verbalux::testsupport;

namespace {

// A transcript as the word processor spells it, the spans read straight from it.
SpanText TextOf(const QString& document) {
    // Captures the document by value, so the callable outlives the caller's string. Each row's
    // start and end are taken as offsets into it, and the text from start up to end is sliced out.
    return
        [document](const SyncRecord& row) { return document.mid(row.start, row.end - row.start); };
}

// Builds an intervention from a time in the source's units and a UTF-8 label converted with
// QStringToAnsi. A trailing clock time in the label does not become part of the speaker's name, as
// the expected cues show.
InterventionRecord Turn(int64_t time, const char* label) {
    return {time, QStringToAnsi(QString::fromUtf8(label))};
}

// A cue without its text, compared with the defaulted == and printed by the operator<< below, so a
// failing vector comparison lists readable cues.
struct CueTimes {
    int line;
    int64_t startMs;
    int64_t endMs;
    QString speaker;
    bool operator==(const CueTimes&) const = default;
};

std::ostream& operator<<(std::ostream& os, const CueTimes& c) {
    return os << "{line " << c.line << ", " << c.startMs << "-" << c.endMs << ", "
              << c.speaker.toStdString() << "}";
}

// Drops each cue's text so the timing test compares only lines, times and speakers.
std::vector<CueTimes> Times(const QList<ExportCue>& cues) {
    std::vector<CueTimes> out;
    for (const ExportCue& c : cues)
        out.push_back({c.line, c.startMs, c.endMs, c.speaker});
    return out;
}

} // namespace

// In "audio" the turns sit at 1000 and 2000 ms times 44100, the source's fourth field. The row at
// 1000 has no speaker yet, the one at 1001 gets Presidente, and the one at 2500 gets the
// Assessora. The last cue ends at the length 4000. In "video", 12345678 units of 100 ns is
// 1234.5678 ms, truncated to 1234.
TEST(SyncExport, PositionsAndSpeakersFollowTheBarsUnits) {
    const QString doc(200, QLatin1Char('x'));
    const SyncRecord any{0, 0, 3};
    // Every row shares the span 0..3; only its position varies.
    auto row = [&](int64_t position) { return SyncRecord{position, any.start, any.end}; };
    const QString pres = QStringLiteral("Presidente");
    const QString ass = QStringLiteral("Assessora Rossi");
    struct Case {
        const char* name;
        ExportSource source;
        std::vector<CueTimes> cues;
    };
    const Case cases[] = {
        // Audio: ms; interventions in ms x 44,100. A row exactly at an
        // intervention's time is still the previous speaker's, as on the bar.
        {"audio",
         {{row(500), row(1000), row(1001), row(2500)},
          false,
          {Turn(1000 * 44100LL, "Presidente 00:00:01"),
           Turn(2000 * 44100LL, "Assessora Rossi 00:00:02")},
          44100,
          4000},
         {{1, 500, 1000, {}}, {2, 1000, 1001, {}}, {3, 1001, 2500, pres}, {4, 2500, 4000, ass}}},
        // Video: 100-ns units, truncated to ms; interventions in the same units.
        {"video",
         {{row(12345678), row(36000000000LL)},
          true,
          {Turn(10000000, "Presidente 00:00:01"), Turn(20000000, "Assessora Rossi 00:00:02")},
          0,
          0},
         {{1, 1234, 3600000, pres}, {2, 3600000, 3600000 + kLastCueMs, ass}}},
        // Rows out of order are put in time order and keep their line; equal
        // positions keep file order; the last row lasts a few seconds when the
        // recording ends before it.
        {"out of order",
         {{row(3000), row(1000), row(2000), row(1000)}, false, {}, 44100, 2500},
         {{2, 1000, 1000, {}},
          {4, 1000, 2000, {}},
          {3, 2000, 3000, {}},
          {1, 3000, 3000 + kLastCueMs, {}}}},
        // One row; a label without a clock time names the speaker whole.
        {"single row",
         {{row(7)}, false, {Turn(0, "Segretario")}, 8000, 0},
         {{1, 7, 7 + kLastCueMs, QStringLiteral("Segretario")}}},
        // A row at the farthest position a sync file can hold ends there.
        {"farthest row",
         {{row(std::numeric_limits<int64_t>::max())}, false, {}, 44100, 0},
         {{1, std::numeric_limits<int64_t>::max(), std::numeric_limits<int64_t>::max(), {}}}},
    };
    // BuildCues must produce cues for every case; a missing result stops that case before the
    // comparison.
    for (const Case& c : cases) {
        const auto cues = BuildCues(c.source, TextOf(doc));
        ASSERT_TRUE(cues) << c.name;
        EXPECT_EQ(Times(*cues), c.cues) << c.name;
    }
}

// The expected texts show the tab, the bell and the double space reduced to single spaces, and the
// trailing CR LF and LF removed. The third row's empty span gives a null string.
TEST(SyncExport, TextIsTheSpanOnOneLineAndStopsWhenAsked) {
    const QString doc = QStringLiteral("Buongiorno\ta tutti.\r\nSi apre\x07 la  seduta.\n");
    ExportSource source;
    source.rows = {{0, 0, 21}, {10, 21, 45}, {20, 45, 45}};
    const auto cues = BuildCues(source, TextOf(doc));
    ASSERT_TRUE(cues);
    EXPECT_EQ(cues->at(0).text, QStringLiteral("Buongiorno a tutti."));
    EXPECT_EQ(cues->at(1).text, QStringLiteral("Si apre la seduta."));
    EXPECT_EQ(cues->at(2).text, QString());

    // The progress callback gets the row total 3 each time. Returning false stops the build, which
    // then yields no cues. Here the second call returns false, so exactly two calls are made.
    int calls = 0;
    EXPECT_FALSE(BuildCues(source, TextOf(doc), [&](int done, int total) {
        EXPECT_EQ(total, 3);
        ++calls;
        return done < 2;
    }));
    EXPECT_EQ(calls, 2);
}

// With speakers on, a cue starts with "Name: " only when its speaker differs from the previous
// cue's. A cue with empty text is left out and the numbering stays consecutive. 3723004 ms prints
// as 01:02:03,004. SRT uses CR LF and keeps < and & as typed; VTT uses LF, starts with WEBVTT and
// escapes them as entities.
TEST(SyncExport, SubtitlesNameTheSpeakerWhenItChanges) {
    const QList<ExportCue> cues = {
        {1, 1500, 4250, QStringLiteral("Presidente"),
         QStringLiteral("Buongiorno <a> tutti & benvenuti.")},
        {2, 4250, 3723004, QStringLiteral("Presidente"), QStringLiteral("Si apre la seduta.")},
        {3, 3723004, 3723005, QStringLiteral("Niccolò"), QString()},
        {4, 3723005, 3730000, QStringLiteral("Niccolò"), QStringLiteral("Grazie --> a voi.")},
    };
    EXPECT_EQ(
        FormatSrt(cues, true),
        QStringLiteral("1\r\n00:00:01,500 --> 00:00:04,250\r\nPresidente: Buongiorno <a> tutti & "
                       "benvenuti.\r\n\r\n"
                       "2\r\n00:00:04,250 --> 01:02:03,004\r\nSi apre la seduta.\r\n\r\n"
                       "3\r\n01:02:03,005 --> 01:02:10,000\r\nNiccolò: Grazie --> a voi.\r\n\r\n")
            .toUtf8());
    EXPECT_EQ(FormatVtt(cues, false),
              QStringLiteral("WEBVTT\n\n"
                             "1\n00:00:01.500 --> 00:00:04.250\nBuongiorno &lt;a&gt; tutti &amp; "
                             "benvenuti.\n\n"
                             "2\n00:00:04.250 --> 01:02:03.004\nSi apre la seduta.\n\n"
                             "3\n01:02:03.005 --> 01:02:10.000\nGrazie --&gt; a voi.\n\n")
                  .toUtf8());
}

// The CSV starts with a UTF-8 byte order mark and a header row. Quotes, semicolons, accents and an
// empty speaker must all survive ReadCsv unchanged.
TEST(SyncExport, CsvRoundTripsQuotesSemicolonsAndAccents) {
    const QList<ExportCue> cues = {
        {1, 0, 1200, QStringLiteral("Zoë Ørsted"), QStringLiteral("Dice \"basta\"; poi esce.")},
        {2, 1200, 2500, QString(), QStringLiteral("Perché sì")},
        {3, 2500, 7500, QStringLiteral("Sig. \"Lupo\"; Niccolò"), QStringLiteral("\"")},
    };
    const QByteArray csv = FormatCsv(cues);
    EXPECT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const auto rows = ReadCsv(csv);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0], QStringList({QStringLiteral("Inizio (ms)"), QStringLiteral("Fine (ms)"),
                                    QStringLiteral("Oratore"), QStringLiteral("Testo")}));
    for (int i = 0; i < 3; ++i) {
        const ExportCue& c = cues.at(i);
        EXPECT_EQ(rows[i + 1], QStringList({QString::number(c.startMs), QString::number(c.endMs),
                                            c.speaker, c.text}));
    }
}

// Cues with no speaker go to the Trascrizione tier, which exists even when empty. Each speaker
// gets a tier in order of first appearance, and annotations are listed tier by tier. Unlike the
// subtitles, a cue with empty text is kept. The space in the media name is percent-encoded both in
// the relative link and in the file URL.
TEST(SyncExport, EafHasATierPerSpeakerAndLinksTheMedia) {
    const QList<ExportCue> cues = {
        {1, 0, 900, QString(), QStringLiteral("Prima dell'appello")},
        {2, 900, 2000, QStringLiteral("Presidente"), QStringLiteral("Apro <la> seduta & saluto")},
        {3, 2000, 3000, QStringLiteral("Niccolò"), QStringLiteral("Grazie")},
        {4, 3000, 8000, QStringLiteral("Presidente"), QString()},
    };
    const EafFile eaf = ReadEaf(FormatEaf(
        cues, {QStringLiteral("/home/u/sedute/seduta 1.mp3"), QStringLiteral("seduta 1.mp3")}));
    EXPECT_EQ(eaf.tiers, QStringList({QStringLiteral("Trascrizione"), QStringLiteral("Presidente"),
                                      QStringLiteral("Niccolò")}));
    EXPECT_EQ(eaf.relativeMedia, QStringLiteral("./seduta%201.mp3"));
    EXPECT_EQ(eaf.mediaUrl, QStringLiteral("file:///home/u/sedute/seduta%201.mp3"));
    const std::vector<EafAnnotation> expected = {
        {QStringLiteral("Trascrizione"), 0, 900, QStringLiteral("Prima dell'appello")},
        {QStringLiteral("Presidente"), 900, 2000, QStringLiteral("Apro <la> seduta & saluto")},
        {QStringLiteral("Presidente"), 3000, 8000, QString()},
        {QStringLiteral("Niccolò"), 2000, 3000, QStringLiteral("Grazie")},
    };
    EXPECT_EQ(eaf.annotations, expected);

    // Nobody named, nothing synced: still one tier, no media link.
    const EafFile empty = ReadEaf(FormatEaf({}, {}));
    EXPECT_EQ(empty.tiers, QStringList({QStringLiteral("Trascrizione")}));
    EXPECT_TRUE(empty.annotations.empty());
    EXPECT_TRUE(empty.mediaUrl.isEmpty());
}

// A second write replaces the first. Writing over a folder or into a missing folder must fail with
// a message, leave "new" in place and add no file beside out.srt.
TEST(SyncExport, AFileThatCannotBeWrittenLeavesNothingBehind) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.srt"));
    QString error;
    ASSERT_TRUE(WriteExportFile(path, "old", &error)) << error.toStdString();
    ASSERT_TRUE(WriteExportFile(path, "new", &error)) << error.toStdString();
    // A folder where the file should go, and a folder that does not exist.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.srt")));
    for (const QString& bad :
         {dir.filePath(QStringLiteral("taken.srt")), dir.filePath(QStringLiteral("no/out.srt"))}) {
        error.clear();
        EXPECT_FALSE(WriteExportFile(bad, "x", &error)) << bad.toStdString();
        EXPECT_FALSE(error.isEmpty());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList({QStringLiteral("out.srt")}));
}
