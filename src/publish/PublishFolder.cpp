/*
 * Writes a publication into a hidden temporary folder next to the target, then moves it into place
 * by renaming, so the target holds either the old publication or the new one, each complete. An
 * existing target is replaced only when it is empty or its index.html carries the generator
 * marker. Each failure returns false and, when an error string is given, stores an Italian message
 * in it.
 */
#include "publish/PublishFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

namespace verbalux {

namespace {

bool Fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// An earlier publication, or nothing at all.
bool Replaceable(const QString& folder) {
    // Hidden and system entries count against emptiness. Otherwise only the first 4096 bytes of
    // index.html are searched for the marker, and an index that cannot be opened makes the folder
    // not replaceable.
    const QDir dir(folder);
    if (dir.isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System))
        return true;
    QFile index(dir.filePath(QStringLiteral("index.html")));
    return index.open(QIODevice::ReadOnly) &&
           index.read(4096).contains("<meta name=\"generator\" content=\"Verbalux\">");
}

} // namespace

bool WritePublication(const FolderWrite& write, QString* error) {
    const QFileInfo target(write.folder);
    const QString path = target.absoluteFilePath();
    if (target.exists() && !target.isDir())
        return Fail(error, QStringLiteral("\"%1\" esiste già e non è una cartella.").arg(path));
    if (target.isDir() && !Replaceable(path))
        return Fail(error, QStringLiteral("La cartella \"%1\" esiste già e contiene altri file: "
                                          "sceglierne una nuova o vuota.")
                               .arg(path));
    const QString parent = target.absolutePath();
    if (!QDir().mkpath(parent))
        return Fail(error, QStringLiteral("Impossibile creare la cartella \"%1\".").arg(parent));
    // Because it sits in the same parent, the finished folder reaches the target by a rename
    // within one directory. Until then, any early return removes the temporary folder together
    // with its partial content.
    QTemporaryDir temporary(parent + QLatin1Char('/') + QLatin1Char('.') + target.fileName() +
                            QStringLiteral(".tmp-XXXXXX"));
    if (!temporary.isValid())
        return Fail(error, QStringLiteral("Impossibile scrivere nella cartella \"%1\": %2")
                               .arg(parent, temporary.errorString()));
    for (const PageFile& file : write.files) {
        // A short write or a failed commit of any file stops the whole publication.
        QSaveFile out(temporary.filePath(file.name));
        if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size() ||
            !out.commit())
            return Fail(error, QStringLiteral("Impossibile scrivere \"%1\": %2")
                                   .arg(file.name, out.errorString()));
    }
    if (!write.copyMedia.isEmpty()) {
        QFile media(write.copyMedia);
        if (!media.copy(temporary.filePath(write.mediaName)))
            return Fail(error, QStringLiteral("Impossibile copiare la registrazione \"%1\": %2")
                                   .arg(write.copyMedia, media.errorString()));
    }
    // A folder made by QTemporaryDir is private to its owner; the page is
    // for readers.
    QFile::setPermissions(temporary.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ExeOwner | QFileDevice::ReadGroup |
                                                QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                QFileDevice::ExeOther);
    QString old;
    if (target.isDir()) {
        // The earlier publication steps aside, and comes back if the new
        // one cannot take its place.
        QTemporaryDir aside(parent + QLatin1Char('/') + QLatin1Char('.') + target.fileName() +
                            QStringLiteral(".old-XXXXXX"));
        // The unique name is reserved and its empty folder removed again, because renaming onto an
        // existing folder fails. Auto-remove is turned off so that leaving this block does not
        // delete the moved publication.
        if (!aside.isValid() || !QDir().rmdir(aside.path()))
            return Fail(error,
                        QStringLiteral("Impossibile sostituire la cartella \"%1\".").arg(path));
        aside.setAutoRemove(false);
        old = aside.path();
        if (!QDir().rename(path, old))
            return Fail(error,
                        QStringLiteral("Impossibile sostituire la cartella \"%1\".").arg(path));
    }
    // If the new folder cannot move in, the old one is renamed back to the target.
    if (!QDir().rename(temporary.path(), path)) {
        if (!old.isEmpty())
            QDir().rename(old, path);
        return Fail(error, QStringLiteral("Impossibile scrivere la cartella \"%1\".").arg(path));
    }
    // The folder now lives at the target path; without this, the temporary object would delete it
    // when it goes out of scope.
    temporary.setAutoRemove(false);
    // The previous publication is deleted only once the new one is in place.
    if (!old.isEmpty())
        QDir(old).removeRecursively();
    return true;
}

} // namespace verbalux
