// The published page's markup: rows as segments, every word in them with its
// times (the hypertranscript convention), speakers at their turns, the text
// escaped; and the words' times filled in where the aligner has none.

#include "publish/PublishPage.h"

#include <gtest/gtest.h>

namespace verbalux {
namespace {

QString Html(const PublishSource& source) {
    const QList<PageFile> files = PublishPage(source);
    EXPECT_EQ(files.size(), 3);
    EXPECT_EQ(files.at(0).name, QStringLiteral("index.html"));
    for (const PageFile& f : files)
        EXPECT_FALSE(f.bytes.isEmpty()) << f.name.toStdString();
    return QString::fromUtf8(files.at(0).bytes);
}

TEST(PublishPage, RowTokensTakeTheirNeighboursTimesWhereTheAlignerHasNone) {
    // "PRESIDENTE." is a label nobody speaks; "-" has no word of its own.
    const QString text = QStringLiteral("PRESIDENTE. Buongiorno - a tutti");
    PublishRow row{0, int32_t(text.size()), 1000, 9000, {}};
    row.words = {{12, 10, 1200, 500}, {25, 1, 1800, 100}, {27, 5, 1900, 400}};
    const QList<PageWord> tokens = RowTokens(text, row);
    struct Want {
        int32_t from, length;
        int64_t start, duration;
    };
    const Want want[] = {{0, 11, 1200, 0},
                         {12, 10, 1200, 500},
                         {23, 1, 1800, 0},
                         {25, 1, 1800, 100},
                         {27, 5, 1900, 400}};
    ASSERT_EQ(tokens.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(tokens[i].from, want[i].from) << i;
        EXPECT_EQ(tokens[i].length, want[i].length) << i;
        EXPECT_EQ(tokens[i].startMs, want[i].start) << i;
        EXPECT_EQ(tokens[i].durationMs, want[i].duration) << i;
    }
    // A row none of whose words was heard starts every token at the row.
    row.words.clear();
    for (const PageWord& w : RowTokens(text, row))
        EXPECT_EQ(w.startMs, 1000);
}

TEST(PublishPage, RowsAreSegmentsOfTheirParagraphsWithEveryWordTimed) {
    PublishSource s;
    s.header = QStringLiteral("Seduta <del> 12 & 13");
    s.mediaUrl = QStringLiteral("../registrazioni/seduta 1.mp3");
    // Two paragraphs, an empty one, and a third nobody synced; the second
    // row goes on into the second paragraph.
    s.text = QStringLiteral("Uno <b>due\ntre quattro\n\nmai detto");
    s.rows = {{0, 4, 0, 1000, {{0, 3, 100, 400}}},
              {4, 15, 1000, 3000, {{4, 6, 1000, 300}, {11, 3, 1500, 200}, {15, 7, 1800, 600}}}};
    const QString html = Html(s);
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Seduta &lt;del&gt; 12 &amp; 13</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("<audio id=\"media\" controls preload=\"metadata\" "
                                             "src=\"../registrazioni/seduta%201.mp3\"")));
    EXPECT_TRUE(html.contains(QStringLiteral(
        "<p><span class=\"riga\" data-riga=\"1\" data-inizio=\"0\" data-fine=\"1000\">"
        "<span data-m=\"100\" data-d=\"400\">Uno</span> </span>"
        "<span class=\"riga\" data-riga=\"2\" data-inizio=\"1000\" data-fine=\"3000\">"
        "<span data-m=\"1000\" data-d=\"300\">&lt;b&gt;due</span></span></p>\n"
        "<p><span class=\"riga\" data-riga=\"2\" data-inizio=\"1000\" data-fine=\"3000\">"
        "<span data-m=\"1500\" data-d=\"200\">tre</span> </span>quattro</p>\n"
        "<p>mai detto</p>\n")))
        << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<p></p>")));
}

TEST(PublishPage, SpeakersAreNamedWhereTheirTurnsBegin) {
    PublishSource s;
    s.mediaUrl = QStringLiteral("v.avi");
    s.video = true;
    s.text = QStringLiteral("Apro la seduta. Prego.\nGrazie presidente.");
    s.rows = {{0, 16, 1000, 5000, {}}, {16, 22, 5000, 9000, {}}, {23, 41, 9000, 12000, {}}};
    // Video interventions count 100-ns units; a label ends with its clock time.
    s.interventions = {{500 * 10000, QByteArray("Presidente 00:00:00")},
                       {4000 * 10000, QByteArray("Cons. Verdi 00:00:04")}};
    const QString html = Html(s);
    EXPECT_TRUE(html.contains(QStringLiteral("<video id=\"media\"")));
    const qsizetype first =
        html.indexOf(QStringLiteral("<p class=\"oratore\">Presidente</p>\n<p>"));
    const qsizetype second =
        html.indexOf(QStringLiteral("<span class=\"oratore\">Cons. Verdi</span>"));
    ASSERT_GE(first, 0) << html.toStdString();
    ASSERT_GT(second, first);
    // The turn goes on in the next paragraph: no name repeated.
    EXPECT_EQ(html.count(QStringLiteral("class=\"oratore\"")), 2);
}

} // namespace
} // namespace verbalux
