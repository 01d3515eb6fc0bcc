// The aligner on meetings spoken by festival, another synthesiser than its
// own, with two voices shifted in pitch and tempo, uneven pauses, reverb and
// noise. The truth is each line's onset in the made recording.

#include "MeetingSupport.h"
#include "align/Decode.h"

#include <QTemporaryDir>

using namespace verbalux;
using namespace verbalux::aligntest;

namespace {

constexpr double kBound = 0.4; // seconds

// Every line placed once, in order, at times that never go back.
void ExpectCoverage(const Meeting& m, const std::vector<align::LinePlacement>& rows) {
    ASSERT_EQ(rows.size(), m.lines.size());
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].line, k);
        if (k > 0) {
            EXPECT_GE(rows[k].seconds, rows[k - 1].seconds) << "row " << k;
        }
    }
}

// A row placed wrong is marked for checking, and the rows from `fineFrom`
// on are placed right: trouble does not cascade.
void ExpectNoCascade(const Meeting& m, const std::vector<align::LinePlacement>& rows,
                     size_t fineFrom) {
    for (size_t k = 0; k < rows.size(); ++k) {
        if (std::isnan(m.onset[k]))
            continue;
        const double error = std::abs(rows[k].seconds - m.onset[k]);
        SCOPED_TRACE(m.lines[k].text.toStdString());
        if (error > kBound) {
            EXPECT_TRUE(rows[k].low) << "row " << k << " is " << error << " s off unmarked";
        }
        if (k >= fineFrom) {
            EXPECT_LE(error, kBound) << "row " << k;
        }
    }
}

size_t FirstLine(const Meeting& m, const char* text) {
    for (size_t k = 0; k < m.lines.size(); ++k)
        if (m.lines[k].text.startsWith(QString::fromUtf8(text)))
            return k;
    throw std::runtime_error(std::string("no line starts with ") + text);
}

class AlignerTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
};

} // namespace

// Every line placed, half of them within 0.15 s, nearly all within the bound,
// and at most one marked for checking.
void ExpectAccurate(const Meeting& m, const std::vector<align::LinePlacement>& rows) {
    ExpectCoverage(m, rows);
    std::vector<double> errors;
    int low = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        errors.push_back(std::abs(rows[k].seconds - m.onset[k]));
        low += rows[k].low;
    }
    EXPECT_LE(Quantile(errors, 0.5), 0.15);
    EXPECT_LE(Quantile(errors, 0.95), kBound);
    EXPECT_LE(low, 1) << "rows placed right but marked for checking";
}

TEST_F(AlignerTest, PlacesEveryLineOfAnotherSynthesisersMeeting) {
    const Meeting m = Speak(BaseScript(), dir.path());
    ExpectAccurate(m, align::AlignRecording(m.recording, m.lines));
}

// The same meeting in English (festival's two English voices) and in Finnish,
// spoken by the synthesiser in the transcript's language: the Italian bounds.
TEST_F(AlignerTest, PlacesMeetingsInOtherLanguagesWithinTheSameBounds) {
    const struct {
        const char* script;
        const char* language;
    } meetings[] = {{"council.txt", "en"}, {"valtuusto.txt", "fi-FI"}};
    for (const auto& meeting : meetings) {
        SCOPED_TRACE(meeting.script);
        const Meeting m = Speak(BaseScript(QString::fromLatin1(meeting.script)),
                                dir.filePath(QString::fromLatin1(meeting.language)));
        ExpectAccurate(m, align::AlignRecording(m.recording, m.lines, {},
                                                QString::fromLatin1(meeting.language)));
    }
}

TEST_F(AlignerTest, SpeechMissingFromTheTranscriptDoesNotCascade) {
    const QStringList script = ChangeParagraph(BaseScript(), QStringLiteral("I parcheggi"),
                                               [](const QString&) { return QStringLiteral("+"); });
    const Meeting m = Speak(script, dir.path());
    const auto rows = align::AlignRecording(m.recording, m.lines);
    ExpectCoverage(m, rows);
    ExpectNoCascade(m, rows, FirstLine(m, "i tirocini"));
}

TEST_F(AlignerTest, AParagraphNeverSpokenEndsAsRowsToCheck) {
    const QStringList script =
        ChangeParagraph(BaseScript(), QStringLiteral("Passiamo"),
                        [](const QString& kind) { return QLatin1Char('-') + kind; });
    const Meeting m = Speak(script, dir.path());
    const auto rows = align::AlignRecording(m.recording, m.lines);
    ExpectCoverage(m, rows);
    ExpectNoCascade(m, rows, FirstLine(m, "siano aperti"));
    int unspoken = 0, marked = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (std::isnan(m.onset[k])) {
            ++unspoken;
            marked += rows[k].low;
        }
    }
    EXPECT_EQ(unspoken, 3);
    EXPECT_GE(marked, 2) << "lines never spoken should be marked for checking";
}

TEST_F(AlignerTest, AMinuteOfApplauseDoesNotMoveTheRowsAfterIt) {
    QStringList script = BaseScript();
    const auto at = std::find_if(script.begin(), script.end(), [](const QString& line) {
        return line.startsWith(QStringLiteral("P Passiamo"));
    });
    ASSERT_NE(at, script.end());
    script.insert(at, QStringLiteral("N 60"));
    const Meeting m = Speak(script, dir.path());
    const auto rows = align::AlignRecording(m.recording, m.lines);
    ExpectCoverage(m, rows);
    ExpectNoCascade(m, rows, 0);
}

// A meeting as a real one is written and held: every row more than a second
// off is marked for checking, and such rows are few.
void ExpectFewAndMarked(const Meeting& m, const std::vector<align::LinePlacement>& rows,
                        double share) {
    ExpectCoverage(m, rows);
    int spoken = 0, off = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        if (std::isnan(m.onset[k]))
            continue;
        ++spoken;
        const double error = std::abs(rows[k].seconds - m.onset[k]);
        if (error > 1) {
            ++off;
            EXPECT_TRUE(rows[k].low) << "row " << k << " is " << error
                                     << " s off unmarked: " << m.lines[k].text.toStdString();
        }
    }
    EXPECT_LE(off, share * spoken) << off << " of " << spoken << " rows more than 1 s off";
}

// Speakers' labels at the start of their turns, headings and notes in
// brackets are written but never spoken: a label's row is where its first
// spoken word starts, a heading or a note sits between the spoken lines
// around it.
TEST_F(AlignerTest, WrittenOnlyTextTakesItsPlaceBetweenTheSpokenLines) {
    QStringList script;
    for (const QString& line : BaseScript()) {
        if (line.startsWith(QStringLiteral("P Passiamo")))
            script << QStringLiteral("-P PUNTO 2 ALL'ORDINE DEL GIORNO");
        if (line.startsWith(QStringLiteral("P ")))
            script << QStringLiteral("P {CONSIGLIERE ROSSI.} ") + line.mid(2);
        else
            script << line;
        if (line.startsWith(QStringLiteral("L Favorevoli?")))
            script << QStringLiteral("-P (Segue la votazione)");
    }
    const Meeting m = Speak(script, dir.path());
    const auto rows = align::AlignRecording(m.recording, m.lines);
    ExpectCoverage(m, rows);
    int labels = 0, unspoken = 0;
    for (size_t k = 0; k < rows.size(); ++k) {
        SCOPED_TRACE(m.lines[k].text.toStdString());
        if (std::isnan(m.onset[k])) {
            ++unspoken;
            EXPECT_GE(rows[k].seconds, m.onset[k - 1]);
            EXPECT_LE(rows[k].seconds, m.onset[k + 1] + kBound);
        } else if (m.lines[k].text.startsWith(QStringLiteral("CONSIGLIERE ROSSI. "))) {
            ++labels;
            EXPECT_LE(std::abs(rows[k].seconds - m.onset[k]), kBound);
        }
    }
    EXPECT_EQ(labels, 8);
    EXPECT_EQ(unspoken, 2);
}

// A roll call before the transcript starts, and a break with music and the
// chatter of the room between two turns: the text is not pulled into them.
TEST_F(AlignerTest, StretchesTheTextDoesNotHoldAreLeftOut) {
    const struct {
        const char* name;
        QStringList options;
    } sessions[] = {
        {"roll call", {"--turns", "8", "--seed", "9", "--rollcall", "--headings", "2"}},
        {"break", {"--turns", "12", "--seed", "4", "--break", "150", "6", "--headings", "3"}},
    };
    for (const auto& session : sessions) {
        SCOPED_TRACE(session.name);
        const Meeting m =
            Speak(Compose(session.options), dir.filePath(QString::fromUtf8(session.name)));
        ExpectFewAndMarked(m, align::AlignRecording(m.recording, m.lines), 0.05);
    }
}

// A transcript written part of the way through the meeting: its lines are
// placed on the part of the recording they cover, not stretched over the
// rest. Written further and aligned again with two of its rows confirmed by
// ear, those rows stay where they were heard and the new lines follow them.
TEST_F(AlignerTest, APartlyWrittenTranscriptCoversOnlyItsPartOfTheRecording) {
    const Meeting whole = Speak(Compose({"--turns", "12", "--seed", "5"}), dir.path());
    const auto firstPart = [&](double share) {
        Meeting m = whole;
        const size_t keep = size_t(share * double(whole.lines.size()));
        m.lines.resize(keep);
        m.onset.resize(keep);
        return m;
    };
    const Meeting third = firstPart(0.35);
    ExpectFewAndMarked(third, align::AlignRecording(third.recording, third.lines), 0);

    const Meeting more = firstPart(0.5);
    std::vector<align::LineAnchor> confirmed;
    for (size_t k = third.lines.size() / 2; k < third.lines.size() && confirmed.size() < 2; k += 3)
        if (!std::isnan(more.onset[k]))
            confirmed.push_back({k, more.onset[k] + 0.12});
    ASSERT_EQ(confirmed.size(), 2u);
    const auto rows = align::AlignRecording(more.recording, more.lines, {},
                                            language::kDefaultLanguage, confirmed);
    ExpectFewAndMarked(more, rows, 0);
    for (const align::LineAnchor& anchor : confirmed) {
        EXPECT_DOUBLE_EQ(rows[anchor.line].seconds, anchor.seconds);
        EXPECT_TRUE(rows[anchor.line].anchored);
    }
}

TEST_F(AlignerTest, ARowHeardByAPersonIsKeptAsAnAnchor) {
    // A dull meeting that another sync would place well: the anchor must be
    // kept as heard (a little after the true onset, as a person marks it),
    // the rows around it placed in order and as well as without it.
    const Meeting m = Speak(BaseScript(), dir.path());
    const size_t k = FirstLine(m, "i tirocini");
    ASSERT_FALSE(std::isnan(m.onset[k]));
    const double heard = m.onset[k] + 0.12;
    const auto rows =
        align::AlignRecording(m.recording, m.lines, {}, language::kDefaultLanguage, {{k, heard}});
    ExpectCoverage(m, rows);
    EXPECT_DOUBLE_EQ(rows[k].seconds, heard);
    EXPECT_TRUE(rows[k].anchored);
    EXPECT_FALSE(rows[k].low);
    EXPECT_LT(rows[k - 1].seconds, heard);
    EXPECT_GT(rows[k + 1].seconds, heard);
    std::vector<double> errors;
    for (size_t j = 0; j < rows.size(); ++j)
        if (j != k)
            errors.push_back(std::abs(rows[j].seconds - m.onset[j]));
    EXPECT_LE(Quantile(errors, 0.5), 0.15);
    EXPECT_LE(Quantile(errors, 0.95), kBound);
}

TEST_F(AlignerTest, BadInputIsRefusedWithAClearMessage) {
    const QString notMedia = dir.filePath(QStringLiteral("appunti.mp3"));
    QFile f(notMedia);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Questo non è un file audio.\n");
    f.close();
    const QString silentVideo = dir.filePath(QStringLiteral("muto.avi"));
    RunCommand(QStringLiteral("ffmpeg"),
               {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                QStringLiteral("testsrc=size=160x120:rate=10:duration=2"), QStringLiteral("-c:v"),
                QStringLiteral("mpeg4"), silentVideo});
    const QString tone = dir.filePath(QStringLiteral("tono.wav"));
    RunCommand(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), tone,
                QStringLiteral("synth"), QStringLiteral("2"), QStringLiteral("sine"),
                QStringLiteral("440")});
    const std::vector<align::DisplayLine> text{{0, 20, QStringLiteral("Buongiorno a tutti.")}};
    const struct {
        QString recording;
        std::vector<align::DisplayLine> lines;
        const char* message;
        QString language = QStringLiteral("it");
    } cases[] = {
        {dir.filePath(QStringLiteral("manca.wav")), text, "non esiste"},
        {notMedia, text, "Impossibile leggere la registrazione"},
        {silentVideo, text, "non contiene audio"},
        {notMedia, {{0, 3, QStringLiteral("  \t")}, {4, 4, QString()}}, "non contiene testo"},
        // A language espeak-ng has no voice for is named.
        {tone, text, "non ha una voce per la lingua \"tlh-QO\"", QStringLiteral("tlh-QO")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recording.toStdString());
        try {
            align::AlignRecording(c.recording, c.lines, {}, c.language);
            ADD_FAILURE() << "accepted";
        } catch (const align::AlignError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST_F(AlignerTest, StopsWhenCancelled) {
    const QString tone = dir.filePath(QStringLiteral("tono.wav"));
    RunCommand(QStringLiteral("sox"),
               {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), tone,
                QStringLiteral("synth"), QStringLiteral("30"), QStringLiteral("sine"),
                QStringLiteral("440")});
    // Refused at the first report, whichever stage makes it.
    int calls = 0;
    EXPECT_THROW(align::AlignRecording(tone, {{0, 20, QStringLiteral("Buongiorno a tutti.")}},
                                       [&](align::AlignStage, double) {
                                           ++calls;
                                           return false;
                                       }),
                 align::Cancelled);
    EXPECT_EQ(calls, 1);
}

// The sound track of every kind of video the bar opens is decoded, whole, at
// 16 kHz; the picture is not needed.
TEST_F(AlignerTest, DecodesTheSoundOfEveryVideoKind) {
    const struct {
        const char* name;
        QStringList codecs;
    } kinds[] = {
        {"clip.avi", {"-c:v", "mpeg4", "-vtag", "XVID", "-c:a", "libmp3lame"}},
        {"clip.mpg", {"-c:v", "mpeg1video", "-c:a", "mp2", "-f", "mpeg"}},
        {"clip.vob", {"-c:v", "mpeg2video", "-c:a", "ac3", "-f", "vob"}},
        {"clip.wmv", {"-c:v", "wmv2", "-c:a", "wmav2", "-f", "asf"}},
        {"clip.mp3", {"-vn", "-c:a", "libmp3lame"}},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString path = dir.filePath(QString::fromUtf8(kind.name));
        RunCommand(QStringLiteral("ffmpeg"),
                   QStringList{"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                               "testsrc=size=160x120:rate=25:duration=3", "-f", "lavfi", "-i",
                               "sine=frequency=440:sample_rate=44100:duration=3"} +
                       kind.codecs + QStringList{path});
        size_t samples = 0;
        align::DecodeRecording(path, [&](const float*, size_t n) { samples += n; }, {});
        EXPECT_NEAR(double(samples) / align::kDecodeRate, 3.0, 0.25);
    }
}
