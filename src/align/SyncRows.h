#pragma once
// Placed lines as the sync file's rows, the same a person's captures make:
// the position in the recording's units (milliseconds for audio, 100-ns
// units for video) against the line's character offsets.

#include "align/Aligner.h"

#include <QByteArray>
#include <QList>

#include <vector>

namespace verbalux::align {

// One scrambled sync line per placement, in order.
QList<QByteArray> ScrambledSyncRows(const std::vector<LinePlacement>& rows,
                                    const std::vector<DisplayLine>& lines, bool video);

} // namespace verbalux::align
