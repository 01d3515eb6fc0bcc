#include "align/SyncRows.h"

#include <cmath>

namespace verbalux::align {

QList<SyncRecord> PlacedSyncRecords(const std::vector<LinePlacement>& rows,
                                    const std::vector<DisplayLine>& lines, bool video) {
    QList<SyncRecord> out;
    for (const LinePlacement& row : rows) {
        const DisplayLine& line = lines[row.line];
        const int64_t position =
            video ? std::llround(row.seconds * 1e7) : std::llround(row.seconds * 1000);
        out.append({position, line.start, line.end});
    }
    return out;
}

} // namespace verbalux::align
