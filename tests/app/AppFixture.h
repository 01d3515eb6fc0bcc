#pragma once
// The program's windows on fakes, with a folder for a recording's companions.

#include "codec/Crypt32.h"
#include "codec/ScrambledLineFile.h"
#include "fakes/TestPlatform.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace verbalux::fakes {

// The transcript the capture tests walk. Offsets: "Titolo" 0..6, "prima riga di
// testo" 7..26, "" 27, "seconda riga" 28..40, "ab" 41..43, "terza riga qui" 44..58.
inline const QString kCaptureDocument =
    QStringLiteral("Titolo\nprima riga di testo\n\nseconda riga\nab\nterza riga qui");

class AppFixture : public ::testing::Test {
protected:
    TestPlatform fake;
    ProgramWindows w;
    QTemporaryDir dir;

    TfrmMain& start() {
        w = CreateWindows(fake.make());
        return *w.frmMain;
    }
    TfrmMain& main() { return *w.frmMain; }

    QString path(const QString& name) const { return dir.filePath(name); }

    // What the user reads about a sync file that does not read well, naming
    // the copy that the next capture keeps.
    static QString unreadableSyncFileMessage(const QString& keptName) {
        const QString indent(16, QLatin1Char(' '));
        return QStringLiteral("Errore! File di Sincronizzazione <Word> Errato.\r\r") + indent +
               QStringLiteral("Le righe salvate non si possono leggere. Il file resta\r") + indent +
               QStringLiteral("com'è: alla prossima sincronizzazione ne verrà conservata\r") +
               indent + QStringLiteral("una copia in ") + keptName + QStringLiteral("\r") + indent +
               QStringLiteral("e verrà iniziato un file nuovo.");
    }

    void writePlain(const QString& name, const QByteArray& data) const {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    }
    // Each plain line scrambled with the key of its kind.
    void writeScrambled(const QString& name, const QList<QByteArray>& plain,
                        const KeyTriple& key) const {
        QList<QByteArray> lines;
        for (const QByteArray& p : plain)
            lines << ScrambleLine(p, key);
        ASSERT_TRUE(SaveScrambledLines(path(name), lines));
    }
    void writeSync(const QString& name, const QList<QByteArray>& plain) const {
        writeScrambled(name, plain, kSyncFileKey);
    }
    void writeInterventions(const QString& name, const QList<QByteArray>& plain) const {
        writeScrambled(name, plain, kInterventionsFileKey);
    }
    // A recording the fake player opens.
    QString audio(const QString& name, FakeMedia media = {}) {
        const QString p = path(name);
        fake.audioMedia[p] = media;
        writePlain(name, "fake audio");
        return p;
    }
    QString video(const QString& name, int64_t length100ns) {
        const QString p = path(name);
        fake.videoFiles[p] = length100ns;
        writePlain(name, "fake video");
        return p;
    }
};

} // namespace verbalux::fakes
