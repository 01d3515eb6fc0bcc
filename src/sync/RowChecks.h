#pragma once
// What the check by ear knows of each row, kept in a small file beside the
// sync file ("<sync file>.verifica") so that the sync file itself keeps its
// format: which rows an automatic sync left in doubt, and which a person
// heard and confirmed (or moved), and which it placed with confidence. A
// later automatic sync keeps every row a person made or confirmed as an
// anchor: the heard ones and those with no check at all (made by hand).
// Each line is plain text, "dubbia,=Position,=Start,=End",
// "ascoltata,=Position,=Start,=End" or "automatica,=Position,=Start,=End"; a
// row is known by its whole record.

#include "codec/Records.h"

#include <QList>
#include <QString>

#include <cstdint>

namespace verbalux {

enum class RowCheck : uint8_t {
    None,
    Doubtful, // placed by the automatic sync with low confidence
    Heard,    // confirmed by ear or ticked in the review, where it is now: an anchor
    Placed,   // placed by the automatic sync with confidence, confirmed by no one
};

// A person made the row or confirmed it: a later automatic sync keeps it.
inline bool KeptByPerson(RowCheck check) {
    return check == RowCheck::None || check == RowCheck::Heard;
}

struct CheckedRecord {
    SyncRecord record;
    RowCheck check = RowCheck::None;
    bool operator==(const CheckedRecord&) const = default;
};

QString RowChecksName(const QString& syncPath);

// The check `checks` hold for `record` (None when they hold none).
RowCheck CheckOf(const QList<CheckedRecord>& checks, const SyncRecord& record);

// The checks stored beside `syncPath`; lines that do not read are skipped,
// a missing file holds none.
QList<CheckedRecord> ReadRowChecks(const QString& syncPath);
// The checks held by the lines of such a file, as ReadRowChecks reads them.
QList<CheckedRecord> ParseRowChecks(const QList<QByteArray>& lines);
// The lines that store `checks` (None entries left out), in order.
QList<QByteArray> RowCheckLines(const QList<CheckedRecord>& checks);

// Lays down `checks` (None entries left out) beside `syncPath`, crash-safe;
// with nothing to keep, the file goes. False, with `error`, on failure.
bool WriteRowChecks(const QString& syncPath, const QList<CheckedRecord>& checks,
                    QString* error = nullptr);

// The two files cannot be replaced at once. While a sync file is replaced,
// its side file holds the checks of the rows of both: `next`, the checks of
// the rows to come (`records`), after those of `now` (the side file on disk)
// for rows that are not among them; a row's check is the last one given for
// it. Whichever sync file a program ended at any moment leaves, its rows read
// with their own checks. The sync file is written after these, and `next`
// alone after it.
QList<CheckedRecord> ChecksOfBoth(const QList<CheckedRecord>& now, const QList<SyncRecord>& records,
                                  const QList<CheckedRecord>& next);

// Lays down `records` as the sync file at `path` and `checks` beside it in
// that order (see ChecksOfBoth): a program ended at any moment, or a failure,
// leaves a pair that reads as the old one or the new one. False, with
// `error`, when the new pair could not be written; the old one then stands.
bool WriteSyncFileWithChecks(const QString& path, const QList<SyncRecord>& records,
                             const QList<CheckedRecord>& checks, QString* error = nullptr);

} // namespace verbalux
