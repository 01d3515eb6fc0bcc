#pragma once
// The rows of the open recording's sync file: the one copy the bar captures
// into, the review lists and ticks, and the file is written from. A row joins
// only once it is on disk; rows another program appended to the file are
// taken in; a file that did not read well is kept aside before it is replaced.

#include "sync/RowChecks.h"
#include "sync/SyncFile.h"

#include <QObject>

#include <stdexcept>

namespace verbalux {

struct SyncRow {
    SyncRecord record;
    // The scrambled line that stores it, as read or written.
    QByteArray line;
    // Ticked in the review: unconfirmed rows go when the review drops them.
    bool confirmed = true;
    // In doubt after an automatic sync, or heard and confirmed by a person;
    // kept beside the sync file (see RowChecks.h).
    RowCheck check = RowCheck::None;
};

// A sync file that could not be kept aside or written; the text is the user's.
class SyncFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SyncRowModel : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const QList<SyncRow>& rows() const { return rows_; }
    const SyncRow& at(qsizetype row) const { return rows_.at(row); }
    qsizetype size() const { return rows_.size(); }
    bool isEmpty() const { return rows_.isEmpty(); }
    QList<SyncRecord> records() const;
    // The file last read did not read well: it is kept aside at the next save.
    bool unreadable() const { return unreadable_; }

    // No rows, and nothing known of any file.
    void clear();
    // Reads the sync file at `path` without changing the rows held; a file
    // with a line that is not a row is marked unreadable.
    SyncFileRead read(const QString& path);
    // The rows of a well-read file become the rows held, all confirmed, and
    // what the file is known to hold; the checks stored beside a file read
    // from disk come with them. A malformed read changes nothing.
    void hold(const SyncFileRead& read);
    // Saves the rows held plus `record`, then holds it; on a failure nothing
    // changes and SyncFileError is thrown.
    void append(const QString& path, const SyncRecord& record);
    // Saves `records` in place of every row, then holds them, all confirmed,
    // with `checks` (one per record; none given: no checks), saved beside.
    // On a failure nothing changes and SyncFileError is thrown.
    void replace(const QString& path, const QList<SyncRecord>& records,
                 const QList<RowCheck>& checks = {});
    // Saves the rows held as the whole file, and their checks beside it.
    void save(const QString& path);
    // A person heard `row` and confirmed it at `position`: the row is
    // rewritten there when it moved (the other rows stay as they are on
    // disk), becomes Heard and ticked, and both files are saved. On a failure
    // nothing changes and SyncFileError is thrown.
    void confirmByEar(const QString& path, qsizetype row, int64_t position);
    // Rows appended to the file at `path` by another program since it was
    // last read or written join the rows held; true when some did.
    bool takeInOutsideRows(const QString& path);

    void setConfirmed(qsizetype row, bool confirmed);
    // A person ticked `row` in the review: it is confirmed, and a row the
    // automatic sync left in doubt becomes Heard (saved with the next save).
    void confirmInReview(qsizetype row);
    // Drops the unconfirmed rows (the file changes only when saved).
    void dropUnconfirmed();

signals:
    // Every row may have changed.
    void rowsReset();
    void rowsAppended(qsizetype first, qsizetype count);
    void rowRemoved(qsizetype row);
    void confirmedChanged(qsizetype row, bool confirmed);
    // The row's position or check changed (its text did not).
    void rowChanged(qsizetype row);

private:
    // Lays down `lines` as the whole file, keeping an unreadable one aside first.
    void write(const QString& path, const QList<QByteArray>& lines);
    void appendRows(const SyncFileRead& read, qsizetype from);
    // Lays down the rows' checks beside the sync file at `path`.
    void writeChecks(const QString& path, const QList<SyncRow>& rows);
    void writeChecksList(const QString& path, const QList<CheckedRecord>& checks);
    // Lays down `lines` as the sync file and the checks of `rows` beside it,
    // so that a program ended at any moment, or a failure, leaves a side file
    // that reads right with the sync file left: the old one or the new one.
    void writeWithChecks(const QString& path, const QList<QByteArray>& lines,
                         const QList<SyncRow>& rows);

    QList<SyncRow> rows_;
    // The file's lines as this model last read or wrote them.
    QList<QByteArray> onDisk_;
    bool unreadable_ = false;
};

} // namespace verbalux
