// Prints the rows of a sync file with the check each one reads with from its
// side file, as the bar reads them: "POSITION START END CHECK" a line, CHECK
// one of none, doubtful, heard, placed. Exit status 1 when the sync file does
// not read (a line that is not a row), 2 on a usage error.
//   sync_pair_dump SYNCFILE

#include "sync/RowChecks.h"
#include "sync/SyncFile.h"

#include <cstdio>

using namespace verbalux;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sync_pair_dump SYNCFILE\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    const SyncFileRead read = ReadSyncFile(path);
    if (read.status != SyncFileRead::Status::Ok) {
        std::fprintf(stderr, "sync_pair_dump: %s does not read (line %lld)\n", argv[1],
                     static_cast<long long>(read.badLine + 1));
        return 1;
    }
    const QList<CheckedRecord> checks = ReadRowChecks(path);
    for (const SyncRecord& r : read.records) {
        const char* name = "none";
        switch (CheckOf(checks, r)) {
        case RowCheck::None:
            break;
        case RowCheck::Doubtful:
            name = "doubtful";
            break;
        case RowCheck::Heard:
            name = "heard";
            break;
        case RowCheck::Placed:
            name = "placed";
            break;
        }
        std::printf("%lld %lld %lld %s\n", static_cast<long long>(r.position),
                    static_cast<long long>(r.start), static_cast<long long>(r.end), name);
    }
    return 0;
}
