/*
 * Publishes one recording's session in a fixed order: check the recording's kind, read and
 * validate the sync file, probe the recording, build rows in text order, align each row's words in
 * heard order, then lay out the page and write the folder. Each check returns early through
 * Refused with a Problem and an Italian message, so nothing is written unless every earlier step
 * succeeded. Rows live in two orders: `rows` sorted by text position for the page, and `heard`,
 * indices into it sorted by start time for the aligner. times[k] maps back to a row through
 * heard[k]. The sync, interventions and header files default to FindCompanion beside the
 * recording.
 */
#include "publish/PublishSession.h"

#include "align/WordTimes.h"
#include "codec/Crypt32.h"
#include "codec/HeaderFile.h"
#include "codec/ScrambledLineFile.h"
#include "codec/Tracking.h"
#include "core/MediaFiles.h"
#include "language/TextLanguage.h"
#include "media/MediaEngine.h"
#include "publish/PublishFolder.h"
#include "publish/PublishPage.h"
#include "sync/SyncFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace verbalux {

namespace {

using Problem = PublishOutcome::Problem;

PublishOutcome Refused(Problem problem, const QString& message) {
    PublishOutcome out;
    out.problem = problem;
    out.message = message;
    return out;
}

// Each line is unscrambled with the interventions key and parsed. Lines that do not parse are
// dropped without a report.
QList<InterventionRecord> ReadInterventions(const QString& path) {
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path);
    QList<InterventionRecord> records;
    for (const QByteArray& line : lines)
        if (const auto record =
                ParseInterventionRecord(UnscrambleLine(line, kInterventionsFileKey)))
            records.append(*record);
    return records;
}

// Returns an empty header when the file cannot be opened; PublishPage then falls back to the
// recording's name.
QString ReadHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return HeaderLineText(file.readAll()).trimmed();
}

} // namespace

PublishOutcome PublishSession(const PublishRequest& request, const align::AlignProgress& progress) {
    const QString kind = TipoMedia(request.recording);
    const bool video = kind == kAudioVideo;
    if ((!video && kind != kSoloAudio) || !QFileInfo(request.recording).isFile())
        return Refused(Problem::NotARecording,
                       QStringLiteral("\"%1\" non è una registrazione audio o video che si possa "
                                      "aprire.")
                           .arg(request.recording));
    // The default sync file is the companion with .svw for video or .saw for audio.
    const QString syncPath = request.syncFile.isEmpty()
                                 ? FindCompanion(request.recording, video ? QStringLiteral(".svw")
                                                                          : QStringLiteral(".saw"))
                                 : request.syncFile;
    const SyncFileRead read = ReadSyncFile(syncPath);
    // A file that cannot be opened, or one that is well formed but has no record, counts as
    // NoRows. An empty file that is also malformed falls through to DamagedSync below.
    if (read.status == SyncFileRead::Status::CannotOpen ||
        (read.records.isEmpty() && !read.malformed()))
        return Refused(
            Problem::NoRows,
            QStringLiteral("Non c'è ancora nessuna riga sincronizzata (%1): sincronizzare "
                           "la trascrizione, a mano o con la sincronizzazione "
                           "automatica, prima di pubblicarla.")
                .arg(syncPath));
    if (read.malformed())
        return Refused(Problem::DamagedSync,
                       QStringLiteral("Il file di sincronizzazione \"%1\" è danneggiato (riga %2): "
                                      "nulla è stato pubblicato.")
                           .arg(syncPath)
                           .arg(read.badLine + 1));
    for (qsizetype i = 0; i < read.records.size(); ++i) {
        const SyncRecord& r = read.records.at(i);
        // Checking every span against the text here keeps the later mid() calls and row offsets
        // within the text. The row number reported is the file position.
        if (r.start < 0 || r.start > r.end || r.end > request.text.size())
            return Refused(Problem::DamagedSync,
                           QStringLiteral("Il file di sincronizzazione \"%1\" non corrisponde alla "
                                          "trascrizione: la riga %2 va oltre la fine del testo. "
                                          "Nulla è stato pubblicato.")
                               .arg(syncPath)
                               .arg(i + 1));
    }
    const RecordingFacts facts = ProbeRecording(request.recording);
    // The recording is refused only when neither its length nor its sample rate is known. A known
    // rate with an unknown length goes on, using the half-minute fallback below.
    if (facts.lengthMs <= 0 && facts.sampleRate == 0)
        return Refused(
            Problem::UnreadableRecording,
            QStringLiteral("La registrazione \"%1\" non si legge: %2")
                .arg(request.recording, UnreadableMediaReason(request.recording, video)));

    // The rows in the order of the text (a row over another's span is left
    // out), and in the order heard for the aligner.
    QList<SyncRecord> byText = read.records;
    // A stable sort keeps file order among equal starts, so the earlier record wins. Overlaps are
    // dropped: spans [0,10), [5,12), [10,20) keep [0,10) and [10,20).
    std::stable_sort(byText.begin(), byText.end(),
                     [](const SyncRecord& a, const SyncRecord& b) { return a.start < b.start; });
    QList<PublishRow> rows;
    for (const SyncRecord& r : byText) {
        if (!rows.isEmpty() && r.start < rows.last().end)
            continue;
        PublishRow row;
        row.start = int32_t(r.start);
        row.end = int32_t(r.end);
        row.startMs = PositionMilliseconds(r.position, video);
        rows.append(row);
    }
    // Equal start times keep text order, since the sort is stable.
    std::vector<size_t> heard(size_t(rows.size()));
    for (size_t i = 0; i < heard.size(); ++i)
        heard[i] = i;
    std::stable_sort(heard.begin(), heard.end(), [&](size_t a, size_t b) {
        return rows.at(qsizetype(a)).startMs < rows.at(qsizetype(b)).startMs;
    });
    // The last row lasts to the recording's end (half a minute when that is
    // not known, or not after it).
    const int64_t lastStart = rows.at(qsizetype(heard.back())).startMs;
    // Example: last start 600,000 ms with an unknown length gives an end of 630,000 ms.
    const int64_t lengthMs = facts.lengthMs > lastStart ? facts.lengthMs : lastStart + 30000;
    std::vector<align::TimedRow> timed;
    for (size_t k = 0; k < heard.size(); ++k) {
        PublishRow& row = rows[qsizetype(heard[k])];
        row.endMs = k + 1 < heard.size() ? rows.at(qsizetype(heard[k + 1])).startMs : lengthMs;
        // True when this row's text directly continues the text of the row heard before it. The
        // aligner receives the negation.
        const bool follows = k > 0 && rows.at(qsizetype(heard[k - 1])).end == row.start;
        timed.push_back({request.text.mid(row.start, row.end - row.start), row.startMs / 1000.0,
                         row.endMs / 1000.0, !follows});
    }

    PublishOutcome outcome;
    outcome.language = request.language.isEmpty()
                           ? language::ChooseLanguage(request.markedLanguage, request.text).language
                           : request.language;
    std::vector<std::vector<align::WordTime>> times;
    try {
        times = align::AlignRowWords(request.recording, timed, outcome.language, progress);
    } catch (const align::Cancelled&) {
        return Refused(Problem::Cancelled, QStringLiteral("Pubblicazione annullata."));
    } catch (const align::AlignError& e) {
        const QString why = QString::fromUtf8(e.what());
        // Treated as an unreadable recording when its length was never known or the aligner's
        // message mentions "registrazione"; otherwise the message is passed on as it is.
        const bool sound = facts.lengthMs <= 0 || why.contains(QStringLiteral("registrazione"));
        return Refused(sound ? Problem::UnreadableRecording : Problem::Failed,
                       sound ? QStringLiteral("La registrazione \"%1\" non si legge: %2")
                                   .arg(request.recording, why)
                             : why);
    }
    for (size_t k = 0; k < heard.size(); ++k) {
        PublishRow& row = rows[qsizetype(heard[k])];
        // Word offsets are relative to the row, and times are in seconds rounded to milliseconds;
        // 1.2345 s becomes 1235 ms.
        for (const align::WordTime& w : times[k]) {
            row.words.append({int32_t(row.start + w.from), int32_t(w.length),
                              std::llround(w.start * 1000), std::llround(w.duration * 1000)});
            ++outcome.words;
        }
    }
    outcome.rows = int(rows.size());

    PublishSource source;
    source.text = request.text;
    source.rows = rows;
    source.video = video;
    const QFileInfo media(request.recording);
    const QString folder = QFileInfo(request.folder).absoluteFilePath();
    // When copied, the recording sits beside the page under its own name. Otherwise the page links
    // to it by a path relative to the absolute target folder.
    source.mediaUrl = request.copyMedia ? media.fileName()
                                        : QDir(folder).relativeFilePath(media.absoluteFilePath());
    const QString interventions =
        request.interventionsFile.isEmpty()
            ? FindCompanion(request.recording,
                            video ? QStringLiteral(".ivr") : QStringLiteral(".iar"))
            : request.interventionsFile;
    // Interventions are optional; without the file the page names no speakers.
    if (QFileInfo::exists(interventions))
        source.interventions = ReadInterventions(interventions);
    source.sampleRate = facts.sampleRate;
    source.header = ReadHeader(request.headerFile.isEmpty()
                                   ? FindCompanion(request.recording, QStringLiteral(".fii"))
                                   : request.headerFile);

    FolderWrite write;
    write.folder = folder;
    write.files = PublishPage(source);
    if (request.copyMedia) {
        write.copyMedia = media.absoluteFilePath();
        write.mediaName = media.fileName();
    }
    QString error;
    if (!WritePublication(write, &error))
        return Refused(Problem::CannotWrite, error);
    // What browsers play of the recordings the bar opens.
    const QString ext = media.suffix().toLower();
    if (ext != QLatin1String("mp3") && ext != QLatin1String("wav") && ext != QLatin1String("ogg"))
        outcome.warning = QStringLiteral("I browser non riproducono i file .%1: la pagina mostra "
                                         "il testo con i suoi tempi, ma non fa ascoltare la "
                                         "registrazione.")
                              .arg(ext);
    return outcome;
}

} // namespace verbalux
