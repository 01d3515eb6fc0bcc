#pragma once
// Placed lines as the sync file's rows, the same a person's captures make:
// the position in the recording's units (milliseconds for audio, 100-ns
// units for video) against the line's character offsets.

#include "align/Aligner.h"
#include "codec/Records.h"
#include "sync/RowChecks.h"

#include <QList>

#include <vector>

namespace verbalux::align {

// One sync row per placement, in order (written by sync/SyncFile.h).
QList<SyncRecord> PlacedSyncRecords(const std::vector<LinePlacement>& rows,
                                    const std::vector<DisplayLine>& lines, bool video);

// Position in seconds of a sync row of an audio (milliseconds) or a video
// (100-ns units) recording.
double RowSeconds(const SyncRecord& record, bool video);

// The rows a person made or confirmed (see KeptByPerson) as anchors on the
// display lines `lines`, each found by its character offsets; rows of lines
// the transcript no longer has are left out.
std::vector<LineAnchor> KeptAnchors(const QList<CheckedRecord>& rows,
                                    const std::vector<DisplayLine>& lines, bool video);

// The check to store for each placed row: an anchored one keeps the check
// its row had in `before`, one in doubt is Doubtful, the others Placed.
QList<RowCheck> PlacedChecks(const std::vector<LinePlacement>& rows,
                             const std::vector<DisplayLine>& lines, bool video,
                             const QList<CheckedRecord>& before);

} // namespace verbalux::align
