#pragma once
// Files whose every line is scrambled on its own (sync and interventions
// files): a sequence of records, each the scrambled bytes of one line followed
// by CR LF, with no header, count or trailer.

#include <QByteArray>
#include <QList>
#include <QString>

namespace verbalux {

// Appends the scrambled lines of the file at `path`, in file order, to `target`
// (which is not cleared). The file is split only at CR LF pairs; blank lines
// (empty, or only bytes 1..32) are dropped; NUL bytes survive. A file that is
// missing or cannot be opened reads as empty.
void LeggeListaDaMemo(QList<QByteArray>& target, const QString& path);

// Splits the raw bytes of such a file as LeggeListaDaMemo does.
QList<QByteArray> SplitScrambledLines(const QByteArray& bytes);

// Lays down the whole list as the file at `path`: every line followed by CR LF.
// The file is replaced atomically (a temporary file in the same folder, flushed
// to disk and renamed over the old one), so a failure or a crash never leaves a
// partly written file: on failure the old file is unchanged, false is returned
// and `error` (when given) says why.
bool SaveScrambledLines(const QString& path, const QList<QByteArray>& lines,
                        QString* error = nullptr);

// What the user reads for a failed write: the system's error number `error`
// (errno) in Italian for the usual ones (a full disk, no permission ...),
// else `fallback`.
QString FileErrorText(int error, const QString& fallback);

// Why a scrambled line would not read back as written, or an empty string when
// it would: it holds CR LF (it would read as two lines), it is empty or made only
// of bytes 1..32 (it would be dropped), or it holds the eight bytes "CHARNULL"
// (they would read back as one NUL byte).
QString UnstorableReason(const QByteArray& scrambled);

} // namespace verbalux
