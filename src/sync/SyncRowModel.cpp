#include "sync/SyncRowModel.h"

#include "codec/ScrambledLineFile.h"

#include <QFile>

namespace verbalux {

QList<SyncRecord> SyncRowModel::records() const {
    QList<SyncRecord> out;
    out.reserve(rows_.size());
    for (const SyncRow& row : rows_)
        out.append(row.record);
    return out;
}

void SyncRowModel::clear() {
    rows_.clear();
    onDisk_.clear();
    unreadable_ = false;
    emit rowsReset();
}

SyncFileRead SyncRowModel::read(const QString& path) {
    SyncFileRead read = ReadSyncFile(path);
    if (read.malformed())
        unreadable_ = true;
    return read;
}

void SyncRowModel::hold(const SyncFileRead& read) {
    if (read.malformed())
        return;
    rows_.clear();
    appendRows(read, 0);
    onDisk_ = read.lines;
    if (!read.path.isEmpty()) {
        const QList<CheckedRecord> checks = ReadRowChecks(read.path);
        for (SyncRow& row : rows_)
            row.check = CheckOf(checks, row.record);
    }
    emit rowsReset();
}

void SyncRowModel::appendRows(const SyncFileRead& read, qsizetype from) {
    for (qsizetype i = from; i < read.records.size(); ++i)
        rows_.append({read.records.at(i), read.lines.at(i), true});
}

void SyncRowModel::append(const QString& path, const SyncRecord& record) {
    const QByteArray line = ScrambleSyncRecord(record);
    QList<QByteArray> lines;
    lines.reserve(rows_.size() + 1);
    for (const SyncRow& row : rows_)
        lines.append(row.line);
    lines.append(line);
    write(path, lines);
    rows_.append({record, line, true});
    emit rowsAppended(rows_.size() - 1, 1);
}

void SyncRowModel::replace(const QString& path, const QList<SyncRecord>& records,
                           const QList<RowCheck>& checks) {
    const QList<QByteArray> lines = ScrambleSyncRecords(records);
    QList<SyncRow> rows;
    for (qsizetype i = 0; i < records.size(); ++i)
        rows.append({records.at(i), lines.at(i), true, checks.value(i, RowCheck::None)});
    writeWithChecks(path, lines, rows);
    rows_ = std::move(rows);
    emit rowsReset();
}

void SyncRowModel::save(const QString& path) {
    QList<QByteArray> lines;
    lines.reserve(rows_.size());
    for (const SyncRow& row : rows_)
        lines.append(row.line);
    writeWithChecks(path, lines, rows_);
}

void SyncRowModel::confirmByEar(const QString& path, qsizetype row, int64_t position) {
    if (row < 0 || row >= rows_.size())
        return;
    QList<SyncRow> rows = rows_;
    SyncRow& changed = rows[row];
    changed.check = RowCheck::Heard;
    if (changed.record.position == position) {
        writeChecks(path, rows);
    } else {
        SyncRecord record = changed.record;
        record.position = position;
        const QByteArray line = ScrambleSyncRecord(record);
        // The file as it is on disk with this one line changed: rows dropped
        // by the review and not yet saved stay on disk until they are.
        QList<QByteArray> lines = onDisk_;
        const qsizetype at = lines.indexOf(changed.line);
        if (at >= 0) {
            lines[at] = line;
        } else {
            lines.clear();
            for (const SyncRow& r : rows)
                lines.append(&r == &changed ? line : r.line);
        }
        changed.record = record;
        changed.line = line;
        writeWithChecks(path, lines, rows);
    }
    rows_[row] = changed;
    emit rowChanged(row);
    setConfirmed(row, true);
}

namespace {

QList<CheckedRecord> ChecksOf(const QList<SyncRow>& rows) {
    QList<CheckedRecord> checks;
    for (const SyncRow& row : rows)
        if (row.check != RowCheck::None)
            checks.append({row.record, row.check});
    return checks;
}

} // namespace

void SyncRowModel::writeWithChecks(const QString& path, const QList<QByteArray>& lines,
                                   const QList<SyncRow>& rows) {
    // The side file first holds the checks of both the rows on disk and the
    // rows to come (see ChecksOfBoth): whichever sync file the program leaves
    // when it ends, its rows read with their own checks.
    const QList<CheckedRecord> now = ReadRowChecks(path);
    const QList<CheckedRecord> next = ChecksOf(rows);
    QList<SyncRecord> records;
    for (const SyncRow& row : rows)
        records.append(row.record);
    const QList<CheckedRecord> both = ChecksOfBoth(now, records, next);
    if (both != now)
        writeChecksList(path, both);
    try {
        write(path, lines);
    } catch (const SyncFileError&) {
        // The old rows read right with both sets of checks too; their own
        // come back when they can.
        if (both != now)
            WriteRowChecks(path, now);
        throw;
    }
    // A failure here leaves both sets, which read right with the new rows:
    // the next write tidies the side file.
    if (next != both)
        WriteRowChecks(path, next);
}

void SyncRowModel::writeChecks(const QString& path, const QList<SyncRow>& rows) {
    writeChecksList(path, ChecksOf(rows));
}

void SyncRowModel::writeChecksList(const QString& path, const QList<CheckedRecord>& checks) {
    QString error;
    if (!WriteRowChecks(path, checks, &error)) {
        throw SyncFileError((QStringLiteral("Impossibile scrivere le verifiche delle righe ") +
                             RowChecksName(path) + QStringLiteral(": ") + error)
                                .toStdString());
    }
}

void SyncRowModel::write(const QString& path, const QList<QByteArray>& lines) {
    // A sync file that did not read well may still hold hours of work: it is
    // never replaced before a copy of it stands beside it.
    if (unreadable_ && QFile::exists(path)) {
        const QString copy = KeepAsideName(path);
        if (!QFile::copy(path, copy)) {
            throw SyncFileError(
                (QStringLiteral("Impossibile conservare una copia del file di sincronizzazione ") +
                 path)
                    .toStdString());
        }
    }
    unreadable_ = false;
    QString error;
    if (!SaveScrambledLines(path, lines, &error)) {
        throw SyncFileError((QStringLiteral("Impossibile scrivere il file di sincronizzazione ") +
                             path + QStringLiteral(": ") + error)
                                .toStdString());
    }
    onDisk_ = lines;
}

bool SyncRowModel::takeInOutsideRows(const QString& path) {
    const SyncFileRead disk = ReadSyncFile(path);
    const qsizetype known = onDisk_.size();
    if (disk.malformed() || disk.lines.size() <= known || disk.lines.first(known) != onDisk_)
        return false;
    // The new lines only: the rows held may differ from the file's first ones
    // (a review drops rows before it saves).
    const qsizetype first = rows_.size();
    appendRows(disk, known);
    onDisk_ = disk.lines;
    emit rowsAppended(first, rows_.size() - first);
    return true;
}

void SyncRowModel::setConfirmed(qsizetype row, bool confirmed) {
    if (row < 0 || row >= rows_.size() || rows_[row].confirmed == confirmed)
        return;
    rows_[row].confirmed = confirmed;
    emit confirmedChanged(row, confirmed);
}

void SyncRowModel::confirmInReview(qsizetype row) {
    if (row < 0 || row >= rows_.size())
        return;
    if (rows_[row].check == RowCheck::Doubtful) {
        rows_[row].check = RowCheck::Heard;
        emit rowChanged(row);
    }
    setConfirmed(row, true);
}

void SyncRowModel::dropUnconfirmed() {
    for (qsizetype i = rows_.size() - 1; i >= 0; --i) {
        if (!rows_.at(i).confirmed) {
            rows_.removeAt(i);
            emit rowRemoved(i);
        }
    }
}

} // namespace verbalux
