// The demo meeting made by scripts/demo.sh: its files must agree with one
// another and with what is actually heard in the recording, read the way the
// bar reads them.

#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

using namespace verbalux;

namespace {

constexpr int64_t kRate = 44100;
constexpr int64_t kPauseMs = 1000;
constexpr int64_t kTailMs = 1500;
const char* const kHeader = "Consiglio Comunale - Seduta del 12 dicembre";
const QStringList kFiles = {"seduta.mp3", "seduta.doc", "seduta.iar",
                            "seduta.fii", "seduta.avi", "seduta.ivr"};

QString script() {
    return QStringLiteral(VERBALUX_SOURCE_DIR "/scripts/demo.sh");
}

QString buildDir() {
    QDir dir = QFileInfo(QStringLiteral(VERBALUX_FILES_TOOL)).dir(); // build/tools
    dir.cdUp();
    return dir.path();
}

struct Finished {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Finished run(const QString& program, const QStringList& args, int timeoutMs = 120000) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return {-1, p.readAllStandardOutput(), "timed out: " + p.readAllStandardError()};
    }
    const int status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return {status, p.readAllStandardOutput(), p.readAllStandardError()};
}

struct Turn {
    QByteArray speaker;
    QString text;
};

// The meeting as written for the generator: "Speaker|text" lines.
QList<Turn> meetingTurns() {
    QFile f(QStringLiteral(VERBALUX_SOURCE_DIR "/scripts/demo/seduta.txt"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QList<Turn> turns;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype bar = line.indexOf('|');
        turns.append({line.left(bar), QString::fromUtf8(line.mid(bar + 1))});
    }
    return turns;
}

struct Planned {
    int64_t startMs;
    int64_t lengthMs;
};

// The generator reports each turn as "demo: turn K at MS ms, LEN ms long: LABEL".
QList<Planned> reportedTurns(const QByteArray& out) {
    static const QRegularExpression re(
        QStringLiteral(R"(^demo: turn \d+ at (\d+) ms, (\d+) ms long: )"),
        QRegularExpression::MultilineOption);
    QList<Planned> turns;
    for (auto it = re.globalMatch(QString::fromUtf8(out)); it.hasNext();) {
        const auto m = it.next();
        turns.append({m.captured(1).toLongLong(), m.captured(2).toLongLong()});
    }
    return turns;
}

QList<InterventionRecord> readInterventions(const QString& path) {
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    QList<InterventionRecord> records;
    for (const QByteArray& line : lines) {
        const QByteArray plain = UnscrambleLine(line, kInterventionsFileKey);
        const auto record = ParseInterventionRecord(plain);
        EXPECT_TRUE(record) << plain.constData();
        if (record)
            records.append(*record);
    }
    return records;
}

QByteArray clock(int64_t ms) {
    return QStringLiteral("%1:%2:%3")
        .arg(ms / 3600000, 2, 10, QLatin1Char('0'))
        .arg(ms / 60000 % 60, 2, 10, QLatin1Char('0'))
        .arg(ms / 1000 % 60, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

// Length and sample rate as GStreamer, the bar's engine, finds them.
struct Discovered {
    double seconds = -1;
    bool hasVideo = false;
    bool audio44100 = false;
};

Discovered discover(const QString& path) {
    const Finished r = run(QStringLiteral("gst-discoverer-1.0"), {path}, 30000);
    Discovered d;
    const QString out = QString::fromUtf8(r.out);
    const auto m =
        QRegularExpression(QStringLiteral(R"(Duration: (\d+):(\d+):([\d.]+))")).match(out);
    if (m.hasMatch())
        d.seconds =
            m.captured(1).toInt() * 3600 + m.captured(2).toInt() * 60 + m.captured(3).toDouble();
    d.hasVideo = out.contains(QStringLiteral("video #"));
    d.audio44100 = out.contains(QStringLiteral("Sample rate: 44100"));
    return d;
}

// Where speech resumes after a silence of at least `minGapMs`, in ms, found in
// the decoded sound itself (10-ms windows, silent below -40 dBFS).
QList<int64_t> speechOnsetsMs(const QString& media, int64_t minGapMs) {
    const Finished r = run(QStringLiteral("ffmpeg"), {"-v", "error", "-i", media, "-ac", "1", "-ar",
                                                      "8000", "-f", "s16le", "-"});
    EXPECT_EQ(r.status, 0) << r.err.constData();
    const auto* samples = reinterpret_cast<const int16_t*>(r.out.constData());
    const qsizetype count = r.out.size() / 2;
    constexpr int kWindow = 80; // 10 ms at 8000 Hz
    QList<int64_t> onsets;
    int64_t silentWindows = 0;
    for (qsizetype w = 0; (w + 1) * kWindow <= count; ++w) {
        int peak = 0;
        for (int i = 0; i < kWindow; ++i)
            peak = std::max(peak, std::abs(int(samples[w * kWindow + i])));
        if (peak < 328) {
            ++silentWindows;
            continue;
        }
        if (silentWindows * 10 >= minGapMs)
            onsets.append(w * 10);
        silentWindows = 0;
    }
    return onsets;
}

QStringList leftovers(const QString& dir) {
    return QDir(dir).entryList({".demo.*"}, QDir::AllEntries | QDir::Hidden);
}

} // namespace

TEST(DemoMeeting, GeneratedFilesAgreeWithEachOtherAndWithTheRecording) {
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("demo"));
    QElapsedTimer timer;
    timer.start();
    const Finished r = run(QStringLiteral("bash"), {script(), buildDir(), out});
    ASSERT_EQ(r.status, 0) << r.out.constData() << r.err.constData();
    std::printf("demo generated in %lld ms\n", static_cast<long long>(timer.elapsed()));
    for (const QString& name : kFiles)
        EXPECT_TRUE(QFileInfo(out + '/' + name).size() > 0) << name.toStdString();
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty());

    // The meeting: 8 to 12 turns of 2 or 3 speakers, each long enough to wrap.
    const QList<Turn> turns = meetingTurns();
    const qsizetype n = turns.size();
    ASSERT_GE(n, 8);
    ASSERT_LE(n, 12);
    QSet<QByteArray> speakers;
    for (const Turn& t : turns) {
        speakers.insert(t.speaker);
        EXPECT_GE(t.text.size(), 200) << t.text.toStdString();
    }
    EXPECT_GE(speakers.size(), 2);
    EXPECT_LE(speakers.size(), 3);
    const QList<Planned> planned = reportedTurns(r.out);
    ASSERT_EQ(planned.size(), n) << r.out.constData();

    // Interventions: one per turn, in order, as the bar's loader reads them;
    // audio in ms x 44100, video in 100-ns units, labels ending in the clock.
    const QList<InterventionRecord> iar = readInterventions(out + "/seduta.iar");
    const QList<InterventionRecord> ivr = readInterventions(out + "/seduta.ivr");
    ASSERT_EQ(iar.size(), n);
    ASSERT_EQ(ivr.size(), n);
    for (qsizetype i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        const int64_t ms = planned[i].startMs;
        EXPECT_EQ(iar[i].time, ms * kRate);
        EXPECT_EQ(ivr[i].time, ms * 10000);
        EXPECT_EQ(iar[i].label, turns[i].speaker + ' ' + clock(ms));
        EXPECT_EQ(ivr[i].label, iar[i].label);
        if (i > 0) {
            EXPECT_GT(iar[i].time, iar[i - 1].time);
            EXPECT_GT(ivr[i].time, ivr[i - 1].time);
        }
    }
    // Later turns lie beyond the largest 32-bit time, as in any real meeting.
    EXPECT_GT(iar.last().time, int64_t{std::numeric_limits<int32_t>::max()});

    // The recording: 2 to 3 minutes at 44,100 Hz, as long as its turns and pauses,
    // and every turn's speech begins where its intervention says (the mp3
    // encoder adds a few tens of ms of delay).
    const int64_t expectedMs = planned.last().startMs + planned.last().lengthMs + kTailMs;
    const Discovered mp3 = discover(out + "/seduta.mp3");
    EXPECT_TRUE(mp3.audio44100);
    EXPECT_NEAR(mp3.seconds * 1000, expectedMs, 100);
    EXPECT_GE(mp3.seconds, 120);
    EXPECT_LE(mp3.seconds, 180);
    const QList<int64_t> onsets = speechOnsetsMs(out + "/seduta.mp3", kPauseMs * 7 / 10);
    ASSERT_EQ(onsets.size(), n);
    for (qsizetype i = 0; i < n; ++i)
        EXPECT_NEAR(onsets[i], planned[i].startMs, 60) << "turn " << i;

    const Discovered avi = discover(out + "/seduta.avi");
    EXPECT_TRUE(avi.hasVideo);
    EXPECT_TRUE(avi.audio44100);
    EXPECT_NEAR(avi.seconds, mp3.seconds, 0.2);

    QFile fii(out + "/seduta.fii");
    ASSERT_TRUE(fii.open(QIODevice::ReadOnly));
    EXPECT_EQ(fii.readLine().trimmed(), QByteArray(kHeader));

    // The transcript reads back as one paragraph per turn with an empty one
    // between turns.
    const QString back = tmp.filePath(QStringLiteral("back"));
    const Finished office =
        run(QStringLiteral("soffice"),
            {"-env:UserInstallation=file://" + tmp.filePath("profile"), "--headless", "--norestore",
             "--convert-to", "txt:Text (encoded):UTF8", "--outdir", back, out + "/seduta.doc"});
    ASSERT_EQ(office.status, 0) << office.err.constData();
    QFile text(back + "/seduta.txt");
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    QStringList paragraphs = QString::fromUtf8(text.readAll())
                                 .remove(QChar(0xFEFF))
                                 .remove(QChar('\r'))
                                 .split(QChar('\n'));
    if (!paragraphs.isEmpty() && paragraphs.last().isEmpty())
        paragraphs.removeLast();
    QStringList expected;
    for (const Turn& t : turns) {
        if (!expected.isEmpty())
            expected.append(QString());
        expected.append(t.text);
    }
    EXPECT_EQ(paragraphs, expected);
}

TEST(DemoMeeting, ACompleteDemoIsLeftAsItIs) {
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("demo"));
    ASSERT_TRUE(QDir().mkpath(out));
    for (const QString& name : kFiles + QStringList{"seduta.saw"}) {
        QFile f(out + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name.toUtf8());
    }
    // No build is needed to see that nothing is missing.
    const Finished r =
        run(QStringLiteral("bash"), {script(), tmp.filePath("no-build"), out}, 10000);
    EXPECT_EQ(r.status, 0) << r.err.constData();
    EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
    for (const QString& name : kFiles + QStringList{"seduta.saw"}) {
        QFile f(out + '/' + name);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), name.toUtf8());
    }
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty());
}

TEST(DemoMeeting, AnInterruptedRunLeavesNoHalfDemo) {
    QTemporaryDir tmp;
    const QString out = tmp.filePath(QStringLiteral("demo"));
    QProcess p;
    p.start(QStringLiteral("bash"), {script(), buildDir(), out});
    ASSERT_TRUE(p.waitForStarted());
    QElapsedTimer timer;
    timer.start();
    while (leftovers(tmp.path()).isEmpty() && timer.elapsed() < 20000)
        QThread::msleep(20);
    ASSERT_FALSE(leftovers(tmp.path()).isEmpty()) << "the generator never started working";
    QThread::msleep(300);
    p.terminate(); // SIGTERM, as from a closing terminal or a CI timeout
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_TRUE(leftovers(tmp.path()).isEmpty()) << leftovers(tmp.path()).join(' ').toStdString();
}
