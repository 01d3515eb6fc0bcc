#pragma once
// Placed lines as the sync file's rows, the same a person's captures make:
// the position in the recording's units (milliseconds for audio, 100-ns
// units for video) against the line's character offsets.

#include "align/Aligner.h"
#include "codec/Records.h"

#include <QList>

#include <vector>

namespace verbalux::align {

// One sync row per placement, in order (written by sync/SyncFile.h).
QList<SyncRecord> PlacedSyncRecords(const std::vector<LinePlacement>& rows,
                                    const std::vector<DisplayLine>& lines, bool video);

} // namespace verbalux::align
