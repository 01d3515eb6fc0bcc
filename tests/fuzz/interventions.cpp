// An interventions file (.iar/.ivr) as the bar and the export read it: split
// into stored lines, each unscrambled and read as "time, label", the label
// shown as speaker and clock time, and the speaker current at a position.

#include "FuzzCheck.h"

#include "codec/Ansi.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"
#include "codec/Tracking.h"

#include <algorithm>

using namespace verbalux;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    QList<int64_t> times;
    for (const QByteArray& line : SplitScrambledLines(bytes)) {
        const QByteArray plain = UnscrambleLine(line, kInterventionsFileKey);
        FUZZ_CHECK(ScrambleLine(plain, kInterventionsFileKey) == line);
        const auto record = ParseInterventionRecord(plain);
        if (!record)
            break; // the whole file is refused, as the bar does
        FUZZ_CHECK(record->time >= 0 && record->label.size() <= kMaxInterventionLabel);
        const QString label = AnsiToQString(record->label);
        FUZZ_CHECK(label.size() == record->label.size());
        const InterventionLabelParts parts = SplitInterventionLabel(label);
        FUZZ_CHECK(parts.who + parts.when == label);
        times.append(record->time);

        // What the writer stores reads back as the same record.
        const QByteArray text =
            QByteArray::number(static_cast<qlonglong>(record->time)) + ", " + record->label;
        if (const auto stored = ScrambleStorable(text, kInterventionsFileKey)) {
            const QList<QByteArray> back = SplitScrambledLines(*stored + "\r\n");
            FUZZ_CHECK(back.size() == 1);
            const auto again =
                ParseInterventionRecord(UnscrambleLine(back[0], kInterventionsFileKey));
            FUZZ_CHECK(again && again->time == record->time);
        }
    }
    // The speaker current at each intervention's own time and just after it
    // (a file out of order gives some speaker, never a wrong index).
    const bool sorted = std::is_sorted(times.begin(), times.end());
    for (const int64_t t : times) {
        const int before = CurrentIntervention(times, t);
        FUZZ_CHECK(before >= -1 && before < times.size());
        if (sorted && t < INT64_MAX)
            FUZZ_CHECK(times.at(CurrentIntervention(times, t + 1)) <= t);
        for (const uint32_t rate : {0u, 8000u, 44100u, 96000u})
            CurrentIntervention(times, TrackingPosition(t, false, rate));
    }
    return 0;
}
