// The sync file: loading the saved rows.

#include "app/FormMain.h"
#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"

namespace verbalux {

void TfrmMain::LeggeListaWordSync(const QString& path) {
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    WS.SyncPositions.clear();
    WS.SyncStarts.clear();
    WS.SyncEnds.clear();
    for (const QByteArray& line : lines) {
        const auto record = ParseSyncRecord(UnscrambleLine(line, kSyncFileKey));
        if (!record) {
            // One bad line makes the whole file unusable.
            WS.SyncPositions.clear();
            WS.SyncStarts.clear();
            WS.SyncEnds.clear();
            dialogs().message(this,
                              QStringLiteral("Errore! File di Sincronizzazione <Word> Errato."),
                              QStringLiteral("Verbalux"), MsgIcon::None);
            return;
        }
        WS.SyncPositions.append(record->position);
        WS.SyncStarts.append(record->start);
        WS.SyncEnds.append(record->end);
    }
}

} // namespace verbalux
