// The side file of a sync file (".verifica"): which rows are in doubt, heard
// or placed. What reads well is written back so that it reads the same, and
// a row's check is the last one given for it.

#include "FuzzCheck.h"

#include "codec/ScrambledLineFile.h"
#include "sync/RowChecks.h"

using namespace verbalux;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const QList<CheckedRecord> checks = ParseRowChecks(SplitScrambledLines(bytes));
    for (const CheckedRecord& c : checks)
        FUZZ_CHECK(c.check != RowCheck::None);
    const QList<QByteArray> lines = RowCheckLines(checks);
    FUZZ_CHECK(lines.size() == checks.size());
    for (const QByteArray& line : lines)
        FUZZ_CHECK(UnstorableReason(line).isEmpty());
    FUZZ_CHECK(ParseRowChecks(SplitScrambledLines(fuzz::JoinLines(lines))) == checks);
    if (!checks.isEmpty()) {
        const CheckedRecord& last = checks.last();
        FUZZ_CHECK(CheckOf(checks, last.record) == last.check);
    }
    return 0;
}
