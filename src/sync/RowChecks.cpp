#include "sync/RowChecks.h"

#include "codec/ScrambledLineFile.h"

#include <QFile>

namespace verbalux {

namespace {

constexpr QByteArrayView kDoubtful = "dubbia,=";
constexpr QByteArrayView kHeard = "ascoltata,=";
constexpr QByteArrayView kPlaced = "automatica,=";

} // namespace

RowCheck CheckOf(const QList<CheckedRecord>& checks, const SyncRecord& record) {
    RowCheck check = RowCheck::None;
    for (const CheckedRecord& c : checks)
        if (c.record == record)
            check = c.check;
    return check;
}

QString RowChecksName(const QString& syncPath) {
    return syncPath + QStringLiteral(".verifica");
}

QList<CheckedRecord> ReadRowChecks(const QString& syncPath) {
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, RowChecksName(syncPath));
    return ParseRowChecks(lines);
}

QList<CheckedRecord> ParseRowChecks(const QList<QByteArray>& lines) {
    QList<CheckedRecord> out;
    for (const QByteArray& line : lines) {
        for (const auto& [tag, check] :
             {std::pair{kDoubtful, RowCheck::Doubtful}, std::pair{kHeard, RowCheck::Heard},
              std::pair{kPlaced, RowCheck::Placed}}) {
            if (!line.startsWith(tag))
                continue;
            if (const auto record = ParseSyncRecord(line.mid(tag.size())))
                out.append({*record, check});
        }
    }
    return out;
}

QList<QByteArray> RowCheckLines(const QList<CheckedRecord>& checks) {
    QList<QByteArray> lines;
    for (const CheckedRecord& c : checks) {
        if (c.check == RowCheck::None)
            continue;
        const QByteArrayView tag = c.check == RowCheck::Doubtful ? kDoubtful
                                   : c.check == RowCheck::Heard  ? kHeard
                                                                 : kPlaced;
        lines.append(tag.toByteArray() + FormatSyncRecord(c.record));
    }
    return lines;
}

bool WriteRowChecks(const QString& syncPath, const QList<CheckedRecord>& checks, QString* error) {
    const QList<QByteArray> lines = RowCheckLines(checks);
    const QString name = RowChecksName(syncPath);
    if (lines.isEmpty()) {
        if (!QFile::exists(name) || QFile::remove(name))
            return true;
        if (error)
            *error = QStringLiteral("impossibile eliminare ") + name;
        return false;
    }
    return SaveScrambledLines(name, lines, error);
}

} // namespace verbalux
