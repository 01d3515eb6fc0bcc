#pragma once
// "Segui il Testo": while the recording plays, the line being heard is kept
// selected in the word processor, so the reader finds it on screen. The line
// heard is the sync row whose time span holds the position: from the row's
// position to the next row's, rows taken in time order whatever order they
// were captured in. The word processor is asked once per change of line, not
// at every position update; nothing is highlighted or typed.

#include "platform/WordApplication.h"
#include "sync/SyncRowModel.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace verbalux {

struct HeardLine {
    // Where its time span starts, in the rows' unit (ms for audio, 100 ns
    // for video).
    int64_t position = 0;
    WordRange range;
    bool operator==(const HeardLine&) const = default;
};

// The rows in time order; of rows at the same position, the last captured.
std::vector<HeardLine> HeardLines(const QList<SyncRow>& rows);
// The line heard at `position`; none before the first row.
std::optional<size_t> LineHeardAt(const std::vector<HeardLine>& lines, int64_t position);

class TextFollower : public QObject {
    Q_OBJECT
public:
    explicit TextFollower(const SyncRowModel& rows, QObject* parent = nullptr);

    bool isOn() const { return on_; }
    // Turned on, the next position given selects its line at once.
    void setOn(bool on);

    // The recording is at `position`: the line heard there is selected in
    // `word` when it is not the one this follower selected last. WordError
    // from the word processor passes through; the line is then tried again
    // at the next position.
    void follow(WordApplication& word, int64_t position);

    // Whether the word processor's selection `range` is the one this
    // follower made (its report is not the user's doing).
    bool selected(const WordRange& range) const;

    // The document or the rows changed under the selection: the next
    // position selects its line again.
    void forget();

private:
    const SyncRowModel& rows_;
    std::vector<HeardLine> lines_;
    bool linesStale_ = true;
    bool on_ = false;
    std::optional<WordRange> shown_;
};

} // namespace verbalux
