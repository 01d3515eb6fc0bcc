#pragma once
// The arithmetic of the quick controls: playback speed steps, jumps, the
// reaction-time offset of a capture and the sync row a caret belongs to.

#include "codec/Records.h"

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace verbalux {

// Playback speeds in tenths: 0.5 to 2.0 times, normal 1.0.
constexpr int kSlowestSpeed = 5;
constexpr int kNormalSpeed = 10;
constexpr int kFastestSpeed = 20;

// One step (+1 or -1 tenth) from `tenths`, kept within the speeds offered.
int StepSpeed(int tenths, int step);
// "1,5×": the speed as the bar shows it.
QString SpeedText(int tenths);

// `position` moved by `delta`, kept within 0 and `length` (no upper limit
// while the length is unknown, 0 or less).
int64_t ShiftWithin(int64_t position, int64_t delta, int64_t length);

// The row to listen from for a caret at `caret`: the last row whose saved
// span holds the caret, else the row that starts nearest before it; none when
// no row starts before the caret.
std::optional<qsizetype> RowForCaret(const QList<SyncRecord>& rows, int64_t caret);

} // namespace verbalux
