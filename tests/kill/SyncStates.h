#pragma once
// A round of the work that rewrites a sync file and its side file, as the bar
// does it: an automatic sync replaces the rows (S0), a confirm by ear moves a
// doubtful row and marks it heard (S1), a review drops an unticked row and
// saves (S2), another automatic sync moves the rows it placed and keeps the
// heard and hand-made ones (S3), and the next round starts over. Rows the two
// states around a step share keep their check, so a pair of files read back
// is exactly one of the states, and after step k completes only S(k) or
// S(k+1) may be on disk.

#include "sync/RowChecks.h"
#include "sync/SyncFile.h"
#include "sync/SyncRowModel.h"

#include <QList>
#include <QString>

#include <optional>

namespace verbalux::killtest {

struct SyncState {
    QList<SyncRecord> records;
    QList<RowCheck> checks;
};

inline const QList<SyncState>& States() {
    static const SyncRecord r1{1200, 0, 6}, r1b{1350, 0, 6}, r2{4380, 7, 26}, r2b{4610, 7, 26},
        r3{9050, 28, 40}, r4{12700, 41, 43}, r5{15020, 44, 58};
    using C = RowCheck;
    static const QList<SyncState> states = {
        {{r1, r2, r3, r4}, {C::Placed, C::Doubtful, C::Doubtful, C::None}},
        {{r1, r2b, r3, r4}, {C::Placed, C::Heard, C::Doubtful, C::None}},
        {{r1, r2b, r4}, {C::Placed, C::Heard, C::None}},
        {{r1b, r2b, r4, r5}, {C::Doubtful, C::Heard, C::None, C::Placed}},
    };
    return states;
}

// The state the files beside `syncPath` hold, read as the bar reads them;
// nothing when they hold none of them (a half-written or mismatched pair).
inline std::optional<int> StateOnDisk(const QString& syncPath) {
    const SyncFileRead read = ReadSyncFile(syncPath);
    if (read.status != SyncFileRead::Status::Ok)
        return std::nullopt;
    const QList<CheckedRecord> checks = ReadRowChecks(syncPath);
    for (int k = 0; k < States().size(); ++k) {
        const SyncState& s = States().at(k);
        if (read.records != s.records)
            continue;
        for (qsizetype i = 0; i < s.records.size(); ++i)
            if (CheckOf(checks, s.records.at(i)) != s.checks.at(i))
                return std::nullopt;
        return k;
    }
    return std::nullopt;
}

// Takes the files from state `k` (held by `model`, read from disk) to the
// next one, as the bar's step does; throws SyncFileError on a failed write.
inline int NextState(SyncRowModel& model, const QString& syncPath, int k) {
    const int next = (k + 1) % int(States().size());
    switch (k) {
    case 0: // "Verifica Righe": the doubtful row heard, moved and confirmed
        model.confirmByEar(syncPath, 1, States().at(1).records.at(1).position);
        break;
    case 1: // the review: an unticked row dropped, the rest saved
        model.setConfirmed(2, false);
        model.dropUnconfirmed();
        model.save(syncPath);
        break;
    default: // an automatic sync
        model.replace(syncPath, States().at(next).records, States().at(next).checks);
        break;
    }
    return next;
}

} // namespace verbalux::killtest
