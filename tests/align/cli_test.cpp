// `verbalux-files align` end to end with the real office: the transcript's
// display lines found as the capture finds them, a meeting spoken by festival
// over exactly those lines, and the sync files the tool writes for the audio
// and the video recording.

#include "MeetingSupport.h"
#include "align/LineWalk.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"
#include "fakes/TestPlatform.h"
#include "office/OfficeTestSupport.h"
#include "sync/RowChecks.h"
#include "sync/SyncFile.h"
#include "widgets/WaveformView.h"
#include "windows/UnitCtrlRowSync.h"
#include "windows/UnitVerificaRighe.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QProcessEnvironment>
#include <QProgressDialog>
#include <QSignalSpy>
#include <QSlider>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

namespace verbalux {
namespace {

using namespace aligntest;
using namespace officetest;

// A meeting script's paragraphs (the Italian one's unless named), with an
// empty paragraph after the first.
QStringList Paragraphs(const QString& script = QStringLiteral("consiglio.txt")) {
    QStringList paragraphs;
    for (const QString& line : BaseScript(script)) {
        if (line.startsWith(QStringLiteral("P ")))
            paragraphs << line.mid(2);
        else if (line.startsWith(QStringLiteral("L ")))
            paragraphs.last() += QLatin1Char(' ') + line.mid(2);
    }
    paragraphs.insert(1, QString());
    return paragraphs;
}

OfficeOptions Headless(const QString& profile) {
    OfficeOptions options;
    options.headless = true;
    options.profileDir = profile;
    return options;
}

// The display lines of a document as Writer lays them out, walked with a
// headless office of its own.
std::vector<align::DisplayLine> WalkDocument(const QString& doc, const QString& profile) {
    OfficeWordApplication word(Headless(profile));
    word.openDocument(doc, true);
    auto lines = align::WalkDisplayLines(word);
    word.quit();
    return lines;
}

// The Italian festival voices, the second one faster and higher.
const QStringList kItalianVoices = {QStringLiteral("V pc 0.95 0"), QStringLiteral("V lp 1.1 200")};

// A meeting that speaks exactly these display lines, a paragraph after a
// pause; with `voices`, each paragraph in the other voice and pace.
Meeting SpeakLines(const std::vector<align::DisplayLine>& lines, const QString& dir, bool voices,
                   const QStringList& options, const QStringList& voiceLines = kItalianVoices) {
    QStringList script{voiceLines[0]};
    bool second = false;
    for (size_t k = 0; k < lines.size(); ++k) {
        const bool paragraph = k == 0 || lines[k].start != lines[k - 1].end;
        if (paragraph && k > 0 && voices) {
            second = !second;
            script << voiceLines[second ? 1 : 0];
        }
        script << (paragraph ? QStringLiteral("P ") : QStringLiteral("L ")) +
                      lines[k].text.simplified();
    }
    return Speak(script, dir, options);
}

struct ToolRun {
    int status = -1;
    QString out, err;
};

ToolRun Tool(const QString& cache, const QStringList& args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cache);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VERBALUX_FILES_TOOL), QStringList{QStringLiteral("align")} + args);
    if (!p.waitForFinished(600000))
        return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

std::vector<SyncRecord> ReadRows(const QString& path) {
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    std::vector<SyncRecord> rows;
    for (const QByteArray& line : lines) {
        const auto record = ParseSyncRecord(UnscrambleLine(line, kSyncFileKey));
        if (!record)
            throw std::runtime_error("bad sync row");
        rows.push_back(*record);
    }
    return rows;
}

// Rows on the display lines, in order, within the error bounds of the onsets.
void ExpectRows(const std::vector<SyncRecord>& rows, const Meeting& m, double unitsPerSecond) {
    ASSERT_EQ(rows.size(), m.lines.size());
    std::vector<double> errors;
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].start, m.lines[k].start);
        EXPECT_EQ(rows[k].end, m.lines[k].end);
        errors.push_back(std::abs(rows[k].position / unitsPerSecond - m.onset[k]));
    }
    EXPECT_LE(Quantile(errors, 0.5), 0.15);
    EXPECT_LE(Quantile(errors, 0.95), 0.4);
}

TEST(AlignTool, SyncsAudioAndVideoOnTheCapturesLines) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString doc = DocConversion(dir.path(), QStringLiteral("seduta"), Paragraphs()).wait();

    // The display lines as Writer lays them out; the meeting speaks exactly those.
    const std::vector<align::DisplayLine> lines =
        WalkDocument(doc, dir.filePath(QStringLiteral("profile")));
    ASSERT_GT(lines.size(), Paragraphs().size()) << "paragraphs should wrap over several lines";
    const Meeting m = SpeakLines(lines, dir.filePath(QStringLiteral("meeting")), true,
                                 {QStringLiteral("--noise"), QStringLiteral("35")});
    ASSERT_EQ(m.lines.size(), lines.size());
    std::vector<align::DisplayLine> expected = lines;
    Meeting truth = m;
    truth.lines = expected; // the document's offsets, not the script's

    const QString mp3 = dir.filePath(QStringLiteral("seduta.mp3"));
    const QString avi = dir.filePath(QStringLiteral("seduta.avi"));
    RunCommand(QStringLiteral("ffmpeg"),
               {"-nostdin", "-loglevel", "error", "-i", m.recording, "-ar", "44100", "-ac", "2",
                "-c:a", "libmp3lame", "-b:a", "128k", mp3});
    RunCommand(QStringLiteral("ffmpeg"),
               {"-nostdin", "-loglevel", "error", "-f", "lavfi", "-i",
                "testsrc=size=160x120:rate=10", "-i", m.recording, "-shortest", "-c:v", "mpeg4",
                "-c:a", "libmp3lame", "-f", "avi", avi});
    const QString cache = dir.filePath(QStringLiteral("cache"));

    const ToolRun audio = Tool(cache, {mp3});
    ASSERT_EQ(audio.status, 0) << audio.err.toStdString();
    EXPECT_TRUE(audio.out.contains(QStringLiteral("Righe sincronizzate: %1").arg(lines.size())))
        << audio.out.toStdString();
    // Converted by a fresh office, the text is marked en-US; its words say Italian.
    EXPECT_TRUE(audio.out.contains(QStringLiteral("Lingua: it (dalle parole del testo; il "
                                                  "documento dice \"en-US\")")))
        << audio.out.toStdString();
    const QString saw = dir.filePath(QStringLiteral("seduta.saw"));
    ExpectRows(ReadRows(saw), truth, 1000.0);
    // The rows it reports in doubt are the ones listed as such beside the
    // sync file; every other row is listed as placed by it.
    QList<CheckedRecord> doubtful = ReadRowChecks(saw);
    EXPECT_EQ(doubtful.size(), qsizetype(lines.size()));
    doubtful.removeIf([](const CheckedRecord& c) { return c.check != RowCheck::Doubtful; });
    const qsizetype reported =
        audio.out.contains(QStringLiteral("Righe da verificare"))
            ? audio.out.section(QStringLiteral("Righe da verificare (affidabilità bassa): "), 1)
                  .section(QLatin1Char('\n'), 0, 0)
                  .toLongLong()
            : 0;
    EXPECT_EQ(doubtful.size(), reported) << audio.out.toStdString();
    const std::vector<SyncRecord> placed = ReadRows(saw);
    for (const CheckedRecord& c : doubtful) {
        EXPECT_EQ(c.check, RowCheck::Doubtful);
        EXPECT_NE(std::find(placed.begin(), placed.end(), c.record), placed.end());
    }

    // An existing sync file is kept unless --force is given.
    QFile f(saw);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    const ToolRun again = Tool(cache, {mp3});
    EXPECT_EQ(again.status, 1);
    EXPECT_TRUE(again.err.contains(QStringLiteral("--force"))) << again.err.toStdString();
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
    f.close();
    // A row moved by hand stays where it was put through a forced sync, and
    // the others are placed around it.
    std::vector<SyncRecord> byHand = ReadRows(saw);
    const size_t k = byHand.size() / 2;
    byHand[k].position += 700;
    ASSERT_TRUE(WriteSyncFile(saw, QList<SyncRecord>(byHand.begin(), byHand.end())));
    const ToolRun forced = Tool(cache, {mp3, QStringLiteral("--force")});
    EXPECT_EQ(forced.status, 0) << forced.err.toStdString();
    EXPECT_TRUE(forced.out.contains(QStringLiteral("rimaste dove erano: 1")))
        << forced.out.toStdString();
    const std::vector<SyncRecord> kept = ReadRows(saw);
    ASSERT_EQ(kept.size(), byHand.size());
    EXPECT_EQ(kept[k], byHand[k]);
    for (size_t j = 1; j < kept.size(); ++j)
        EXPECT_LE(kept[j - 1].position, kept[j].position) << j;
    EXPECT_FALSE(ReadRowChecks(saw).contains(CheckedRecord{byHand[k], RowCheck::Placed}));

    // The video's rows count 100-ns units, in its own sync file.
    const ToolRun video = Tool(cache, {avi, QStringLiteral("--doc"), doc});
    ASSERT_EQ(video.status, 0) << video.err.toStdString();
    ExpectRows(ReadRows(dir.filePath(QStringLiteral("seduta.svw"))), truth, 1e7);
}

// A transcript marked Finnish, in an .odt, spoken by festival's Finnish
// voice: the synthesis speaks Finnish, within the Italian bounds; a language
// given on the command line wins, and one espeak-ng lacks is refused.
TEST(AlignTool, SpeaksTheLanguageTheTranscriptIsMarkedWith) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString doc =
        DocConversion(dir.path(), QStringLiteral("kokous"),
                      Paragraphs(QStringLiteral("valtuusto.txt")), QStringLiteral("fi-FI"))
            .wait();
    const QString odt = DocConversion(doc, QStringLiteral("odt")).wait();
    ASSERT_TRUE(QFile::remove(doc));
    const std::vector<align::DisplayLine> lines =
        WalkDocument(odt, dir.filePath(QStringLiteral("profile")));
    const Meeting m = SpeakLines(lines, dir.filePath(QStringLiteral("meeting")), true,
                                 {QStringLiteral("--noise"), QStringLiteral("35")},
                                 {QStringLiteral("V suo_fi_lj_diphone 1.0 0"),
                                  QStringLiteral("V suo_fi_lj_diphone 1.1 300")});
    const QString wav = dir.filePath(QStringLiteral("kokous.wav"));
    ASSERT_TRUE(QFile::copy(m.recording, wav));
    Meeting truth = m;
    truth.lines = lines;
    const QString cache = dir.filePath(QStringLiteral("cache"));

    const ToolRun marked = Tool(cache, {wav});
    ASSERT_EQ(marked.status, 0) << marked.err.toStdString();
    EXPECT_TRUE(marked.out.contains(QStringLiteral("Lingua: fi-FI (segnata nel documento)")))
        << marked.out.toStdString();
    ExpectRows(ReadRows(dir.filePath(QStringLiteral("kokous.saw"))), truth, 1000.0);

    const ToolRun unknown = Tool(cache, {wav, QStringLiteral("--force"),
                                         QStringLiteral("--language"), QStringLiteral("tlh")});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_TRUE(unknown.err.contains(QStringLiteral("non ha una voce per la lingua \"tlh\"")))
        << unknown.err.toStdString();
}

TEST(AlignTool, RefusesBadInputAndWritesNothing) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty =
        DocConversion(dir.path(), QStringLiteral("vuoto"), {QString(), QString()}).wait();
    const QString wav = dir.filePath(QStringLiteral("vuoto.wav"));
    RunCommand(QStringLiteral("sox"), {"-n", "-r", "16000", wav, "synth", "3", "sine", "300"});
    const QString orphan = dir.filePath(QStringLiteral("orfano.wav"));
    QFile::copy(wav, orphan);
    const QString cache = dir.filePath(QStringLiteral("cache"));
    const struct {
        QStringList args;
        const char* message;
        const char* notWritten;
    } cases[] = {
        {{orphan}, "con estensione .doc, .odt, .docx o .rtf", "orfano.saw"},
        {{wav}, "non contiene testo", "vuoto.saw"},
        {{dir.filePath(QStringLiteral("assente.mp3")), "--doc", empty},
         "non esiste",
         "assente.saw"},
        {{dir.filePath(QStringLiteral("vuoto.doc"))}, "non è una registrazione", "vuoto.saw"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const ToolRun run = Tool(cache, c.args);
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.message))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(dir.filePath(QString::fromUtf8(c.notWritten))));
    }
    EXPECT_EQ(Tool(cache, {}).status, 2);
}

// The walk finds the very rows that pressing "Sincronizza" line after line
// records through the real controller and the real office.
TEST(AlignTool, WalkFindsTheRowsTheCaptureRecords) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString doc = DocConversion(dir.path(), QStringLiteral("seduta"), Paragraphs()).wait();
    const std::vector<align::DisplayLine> walked =
        WalkDocument(doc, dir.filePath(QStringLiteral("walk-profile")));

    const QString mp3 = dir.filePath(QStringLiteral("seduta.mp3"));
    QFile(mp3).open(QIODevice::WriteOnly);
    fakes::TestPlatform fake;
    fake.audioMedia[mp3] = {600000, 44100, 128, true};
    Platform platform = fake.make();
    const QString profile = dir.filePath(QStringLiteral("profile"));
    platform.createWordApplication = [profile]() -> std::unique_ptr<WordApplication> {
        return std::make_unique<OfficeWordApplication>(Headless(profile));
    };
    ProgramWindows w = CreateWindows(std::move(platform));
    TfrmMain& bar = *w.frmMain;
    bar.ImpostaFileAttuale(mp3);
    ASSERT_NE(bar.WordApp, nullptr);
    pump();
    bar.btnPlayClick();
    // The capture starts on the line after the first, where opening puts the caret.
    const int32_t first = bar.WordApp->selectionStart();
    size_t k = 0;
    while (k < walked.size() && walked[k].start < first)
        ++k;
    ASSERT_LT(k, walked.size());
    for (size_t row = k; row < walked.size(); ++row) {
        fake.audio->advance(1000);
        const qsizetype before = bar.syncRows().size();
        bar.BtnSincClick();
        ASSERT_TRUE(pumpUntil([&] { return bar.syncRows().size() > before; })) << row;
        pump();
    }
    ASSERT_EQ(bar.syncRows().size(), qsizetype(walked.size() - k));
    for (qsizetype i = 0; i < bar.syncRows().size(); ++i) {
        const SyncRecord* record = &bar.syncRows().at(i).record;
        EXPECT_EQ(record->start, walked[k + size_t(i)].start) << i;
        EXPECT_EQ(record->end, walked[k + size_t(i)].end) << i;
    }
    bar.ChiudeTutto();
}

// The bar's menu entry: after a question before replacing the saved rows,
// every display line is synchronised, written, highlighted in Writer and
// listed in the review dialog.
TEST(AlignTool, BarMenuSyncsTheOpenRecording) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QStringList paragraphs = Paragraphs().mid(0, 4);
    const QString doc = DocConversion(dir.path(), QStringLiteral("seduta"), paragraphs).wait();
    const std::vector<align::DisplayLine> lines =
        WalkDocument(doc, dir.filePath(QStringLiteral("walk-profile")));
    const Meeting m = SpeakLines(lines, dir.filePath(QStringLiteral("meeting")), false, {});
    const QString wav = dir.filePath(QStringLiteral("seduta.wav"));
    ASSERT_TRUE(QFile::copy(m.recording, wav));
    const QString saw = dir.filePath(QStringLiteral("seduta.saw"));
    ASSERT_TRUE(SaveScrambledLines(saw, {ScrambleSyncRecord({5, 0, 10})}));

    fakes::TestPlatform fake;
    fake.audioMedia[wav] = {120000, 16000, 256, true};
    Platform platform = fake.make();
    const QString profile = dir.filePath(QStringLiteral("profile"));
    platform.createWordApplication = [profile]() -> std::unique_ptr<WordApplication> {
        return std::make_unique<OfficeWordApplication>(Headless(profile));
    };
    ProgramWindows w = CreateWindows(std::move(platform));
    TfrmMain& bar = *w.frmMain;
    emit bar.view().PopupMenu->aboutToShow();
    EXPECT_FALSE(bar.view().mnuSincronizzazioneAutomatica->isEnabled()) << "nothing is open yet";

    bar.ImpostaFileAttuale(wav);
    ASSERT_NE(bar.WordApp, nullptr);
    pump();
    emit bar.view().PopupMenu->aboutToShow();
    ASSERT_TRUE(bar.view().mnuSincronizzazioneAutomatica->isEnabled());
    // Cancelled while Writer's lines are walked: the caret is back where it
    // was, and the rows on disk are the old ones.
    const WordRange caret = bar.WordApp->selectionRange();
    const int playing = bar.view().SliderPosition->value();
    fake.dialogs.answers = {MsgResult::Ok};
    bool cancelled = false;
    {
        QTimer cancel;
        QObject::connect(&cancel, &QTimer::timeout, [&] {
            for (QWidget* window : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(window);
                if (progress && progress->isVisible() &&
                    progress->labelText().endsWith(QStringLiteral("documento: 2"))) {
                    progress->cancel();
                    cancelled = true;
                }
            }
        });
        cancel.start(0);
        bar.view().mnuSincronizzazioneAutomatica->trigger();
    }
    pump();
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(bar.WordApp->selectionRange(), caret);
    EXPECT_EQ(ReadRows(saw), (std::vector<SyncRecord>{SyncRecord{5, 0, 10}}));
    fake.dialogs.messages.clear();

    // Replace the rows, and open the check window when rows are left in doubt.
    fake.dialogs.answers = {MsgResult::Ok, MsgResult::Ok};
    bar.view().mnuSincronizzazioneAutomatica->trigger();
    pump();
    // Playback stays where it was.
    EXPECT_EQ(bar.view().SliderPosition->value(), playing);

    qsizetype doubtful = 0;
    for (const CheckedRecord& c : ReadRowChecks(saw))
        doubtful += c.check == RowCheck::Doubtful;
    ASSERT_EQ(fake.dialogs.messages.size(), doubtful ? 2u : 1u)
        << fake.dialogs.texts().join("|").toStdString();
    EXPECT_TRUE(fake.dialogs.messages[0].text.contains(QStringLiteral("sostituite")));
    if (doubtful) {
        EXPECT_TRUE(fake.dialogs.messages[1].text.startsWith(
            QStringLiteral("Sincronizzazione automatica completata: %1 rig").arg(doubtful)));
        EXPECT_TRUE(w.FormVerificaRighe->isVisible());
    }
    const std::vector<SyncRecord> rows = ReadRows(saw);
    ASSERT_EQ(rows.size(), lines.size());
    auto* word = dynamic_cast<OfficeWordApplication*>(bar.WordApp.get());
    ASSERT_NE(word, nullptr);
    for (size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].start, lines[k].start);
        EXPECT_LE(std::abs(rows[k].position / 1000.0 - m.onset[k]), 0.4) << k;
        EXPECT_EQ(word->highlightColorIndex({int32_t(rows[k].start), int32_t(rows[k].end)}), 7)
            << k;
    }
    QListWidget* review = w.FormCtrlRowSync->JvFixedCheckListBoxRowSync;
    ASSERT_EQ(review->count(), int(rows.size()));
    EXPECT_EQ(review->item(0)->text(), lines[0].text);

    // A row heard in "Verifica Righe", moved 300 ms by keys and confirmed,
    // stays where it was heard through the next automatic sync; the rows
    // around it keep their order.
    TFormVerificaRighe* check = w.FormVerificaRighe.get();
    QSignalSpy read(check, &TFormVerificaRighe::soundRead);
    if (!check->isVisible())
        bar.ApreVerificaRighe();
    if (!check->Onda->hasPeaks())
        ASSERT_TRUE(read.count() > 0 || read.wait(30000));
    const int k = int(rows.size() / 2);
    check->ListaRighe->setCurrentItem(check->ListaRighe->topLevelItem(k));
    ASSERT_EQ(check->currentRow(), k);
    check->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(check));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(check->ListaRighe, Qt::Key_Right);
    QTest::keyClick(check->ListaRighe, Qt::Key_Return);
    const SyncRecord heard{rows[size_t(k)].position + 300, rows[size_t(k)].start,
                           rows[size_t(k)].end};
    ASSERT_EQ(ReadRows(saw)[size_t(k)], heard);
    check->close();

    fake.dialogs.messages.clear();
    fake.dialogs.answers = {MsgResult::Ok, MsgResult::Cancel};
    bar.view().mnuSincronizzazioneAutomatica->trigger();
    pump();
    ASSERT_FALSE(fake.dialogs.messages.empty());
    EXPECT_TRUE(fake.dialogs.messages[0].text.contains(
        QStringLiteral("Le righe fatte a mano o confermate restano dove sono.")));
    const std::vector<SyncRecord> again = ReadRows(saw);
    ASSERT_EQ(again.size(), rows.size());
    EXPECT_EQ(again[size_t(k)], heard);
    for (size_t j = 1; j < again.size(); ++j)
        EXPECT_LE(again[j - 1].position, again[j].position) << j;
    EXPECT_TRUE(ReadRowChecks(saw).contains(CheckedRecord{heard, RowCheck::Heard}));
    EXPECT_EQ(bar.syncRows().at(k).check, RowCheck::Heard);
    bar.ChiudeTutto();
}

} // namespace
} // namespace verbalux
