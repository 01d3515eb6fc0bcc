// Opening a recording whose companions are large, and the speaker lookup per
// position update, on the controller with in-memory platform links.

#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"
#include "fakes/TestPlatform.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

// Lines whose scrambled form would not read back get a leading zero more.
void writeScrambled(const QString& path, int rows, const KeyTriple& key,
                    const std::function<QByteArray(int)>& line) {
    QList<QByteArray> lines;
    for (int i = 0; i < rows; ++i) {
        QByteArray plain = line(i);
        while (!UnstorableReason(ScrambleLine(plain, key)).isEmpty())
            plain.prepend('0');
        lines << ScrambleLine(plain, key);
    }
    SaveScrambledLines(path, lines);
}

// 5,000 sync rows and 2,000 interventions beside the recording.
void BM_OpenWithLargeCompanions(benchmark::State& state) {
    QTemporaryDir dir;
    const QString mp3 = dir.filePath("seduta.mp3");
    QList<QByteArray> rows;
    for (int i = 0; i < 5000; ++i)
        rows << ScrambleSyncRecord({int64_t(i) * 1000, int64_t(i) * 80, int64_t(i) * 80 + 75});
    SaveScrambledLines(dir.filePath("seduta.saw"), rows);
    writeScrambled(dir.filePath("seduta.iar"), 2000, kInterventionsFileKey, [](int i) {
        return QByteArray::number(int64_t(i) * 30000 * 44100) + ", Consigliere " +
               QByteArray::number(i) + " 00:00:00";
    });
    TestPlatform fake;
    fake.audioMedia[mp3] = {3600000, 44100, 128, true};
    ProgramWindows w = CreateWindows(fake.make());
    for (auto _ : state) {
        w.frmMain->ImpostaFileAttuale(mp3);
        benchmark::DoNotOptimize(w.frmMain->syncRows().size());
    }
    if (w.frmMain->syncRows().size() != 5000 || w.frmMain->WS.InterventionTimes.size() != 2000)
        state.SkipWithError("companions not loaded");
}
BENCHMARK(BM_OpenWithLargeCompanions)->Unit(benchmark::kMillisecond);

// One position update during playback, with n interventions loaded.
void BM_SpeakerUpdate(benchmark::State& state) {
    TestPlatform fake;
    ProgramWindows w = CreateWindows(fake.make());
    TfrmMain& m = *w.frmMain;
    m.WS.MediaKind = kSoloAudio;
    m.WS.SampleRate = 44100;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < n; ++i) {
        m.WS.InterventionTimes.append(int64_t(i) * 441000);
        m.WS.InterventionLabels.append("Oratore 00:00:00");
    }
    m.WS.InterventionCount = n;
    m.WS.InterventionsLoaded = true;
    int64_t ms = 0;
    for (auto _ : state) {
        m.VisChiParla_Time(ms);
        ms += 25;
    }
}
BENCHMARK(BM_SpeakerUpdate)->Arg(10)->Arg(100000);

} // namespace
