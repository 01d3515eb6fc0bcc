#pragma once
// Plain-text records of the sync and interventions files, and the number
// fields they share.

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace verbalux {

struct KeyTriple;

// True when every byte is a digit 0..9 (an empty text is true too; callers
// reject empty fields themselves).
bool IsAllDigits(const QByteArray& text);

// A non-empty run of digits 0..9 (leading zeros allowed) whose value fits a
// signed 64-bit integer; anything else gives no value.
std::optional<int64_t> ParseDecimalInt64(const QByteArray& text);

// One sync row: "Position,=Start,=End".
struct SyncRecord {
    int64_t position = 0;
    int64_t start = 0;
    int64_t end = 0;
    bool operator==(const SyncRecord&) const = default;
};

QByteArray FormatSyncRecord(const SyncRecord& record);
// The scrambled line that stores a plain line beginning with a number (a sync
// or an interventions record): when the line's scrambled form could not be read
// back (it would hold CR LF, be blank or hold "CHARNULL"), the number is written
// with leading zeros, which every reader accepts, until it can. Nothing when no
// form of the line can be stored.
std::optional<QByteArray> ScrambleStorable(const QByteArray& plain, const KeyTriple& key);
// The scrambled line that stores the record: when the plain record's scrambled
// form could not be read back (it would hold CR LF, be blank or hold
// "CHARNULL"), the same numbers are written with leading zeros, which every
// reader accepts, until the scrambled form is storable.
QByteArray ScrambleSyncRecord(const SyncRecord& record);
// Split at the first ",=" and the first ",=" after it; every field must be a
// valid number for ParseDecimalInt64.
std::optional<SyncRecord> ParseSyncRecord(const QByteArray& line);

// One intervention: "time, label". The time is in tracking units.
struct InterventionRecord {
    int64_t time = 0;
    QByteArray label; // at most kMaxInterventionLabel bytes
    bool operator==(const InterventionRecord&) const = default;
};

inline constexpr int kMaxInterventionLabel = 100;

std::optional<InterventionRecord> ParseInterventionRecord(const QByteArray& line);

} // namespace verbalux
