// A sync file (.saw/.svw) as the bar and the tools read it: split into stored
// lines, each unscrambled and read as a row, the rows held by the model and
// turned into times. Whatever reads well must be written back so that it
// reads the same.

#include "FuzzCheck.h"

#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"
#include "codec/Tracking.h"
#include "sync/SyncFile.h"
#include "sync/SyncRowModel.h"

using namespace verbalux;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QList<QByteArray> lines = SplitScrambledLines(bytes);
    for (const QByteArray& line : lines)
        FUZZ_CHECK(!line.isEmpty() && !line.contains("\r\n"));
    // Lines that are stored as they are read split back the same.
    bool storable = true;
    for (const QByteArray& line : lines)
        storable = storable && UnstorableReason(line).isEmpty();
    if (storable)
        FUZZ_CHECK(SplitScrambledLines(fuzz::JoinLines(lines)) == lines);

    const SyncFileRead read = ParseSyncFileLines(lines);
    FUZZ_CHECK(read.lines == lines);
    if (read.malformed()) {
        FUZZ_CHECK(read.badLine >= 0 && read.badLine < lines.size());
        FUZZ_CHECK(read.records.size() == read.badLine);
    } else {
        FUZZ_CHECK(read.records.size() == lines.size());
    }
    for (const SyncRecord& r : read.records) {
        FUZZ_CHECK(r.position >= 0 && r.start >= 0 && r.end >= 0);
        FUZZ_CHECK(ParseSyncRecord(FormatSyncRecord(r)) == r);
        for (const bool video : {false, true}) {
            const int64_t ms = PositionMilliseconds(r.position, video);
            FUZZ_CHECK(ms >= 0 && ClockText(ms).size() >= 12);
            TrackingPosition(r.position, video, 48000);
        }
    }

    // The writer's lines read back as the same rows.
    const QList<QByteArray> written = ScrambleSyncRecords(read.records);
    const SyncFileRead again = ParseSyncFileLines(SplitScrambledLines(fuzz::JoinLines(written)));
    FUZZ_CHECK(!again.malformed());
    FUZZ_CHECK(again.records == read.records);

    // The model holds a well-read file whole, and nothing of a malformed one.
    SyncRowModel model;
    model.hold(read);
    if (read.malformed()) {
        FUZZ_CHECK(model.isEmpty());
    } else {
        FUZZ_CHECK(model.records() == read.records);
        for (qsizetype i = 0; i < model.size(); ++i)
            FUZZ_CHECK(model.at(i).line == lines.at(i) && model.at(i).confirmed);
        if (!model.isEmpty()) {
            const qsizetype row = static_cast<qsizetype>(bytes.size()) % model.size();
            model.setConfirmed(row, false);
            model.confirmInReview(row);
            model.setConfirmed(row, false);
            model.dropUnconfirmed();
            FUZZ_CHECK(model.size() == read.records.size() - 1);
        }
    }
    return 0;
}
