#pragma once
// A synchronisation turned into files other programs read: SubRip and WebVTT
// subtitles, ELAN annotations (EAF 3.0) and CSV for spreadsheets. One cue per
// sync row, its text the transcript's text at the row's span, its speaker the
// intervention current at the row's position.
//
// No window and no word processor here: whoever exports passes the text of a
// span in (the bar reads its linked document, the command line a headless one).

#include "codec/Records.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

namespace verbalux {

enum class ExportFormat { Srt, Vtt, Eaf, Csv };

// "srt", "vtt", "eaf", "csv" (any case); nothing for other names.
std::optional<ExportFormat> ExportFormatFromName(const QString& name);
// The file extension with its point: ".srt", ".vtt", ".eaf", ".csv".
QString ExportFormatExtension(ExportFormat format);

// How long the last cue lasts when the recording's length is not known.
inline constexpr int64_t kLastCueMs = 5000;

struct ExportSource {
    // The rows in sync-file order; positions in the recording's own unit.
    QList<SyncRecord> rows;
    bool video = false;
    // The interventions in file order (times in tracking units); empty: none.
    QList<InterventionRecord> interventions;
    // Of an audio recording, for the interventions' tracking units.
    uint32_t sampleRate = 0;
    // The recording's length in ms; 0 when not known.
    int64_t mediaLengthMs = 0;
};

struct ExportCue {
    int line = 0; // of the row in the sync file, from 1
    int64_t startMs = 0;
    int64_t endMs = 0;
    QString speaker; // empty: none
    QString text;    // one line, control characters and runs of blanks made single spaces
};

// The transcript's text at a row's span.
using SpanText = std::function<QString(const SyncRecord& row)>;
// Called after each row with (done, total); return false to stop (nothing is
// produced then).
using ExportProgress = std::function<bool(int done, int total)>;

// The cues in time order (rows with equal positions keep their file order):
// each lasts to the next row's position, the last one to the recording's end
// (or kLastCueMs when that is unknown or not after it).
std::optional<QList<ExportCue>> BuildCues(const ExportSource& source, const SpanText& textAt,
                                          const ExportProgress& progress = {});

// The speaker's name in an intervention's label (the part before its clock
// time, trimmed; the whole label when it has no clock time).
QString SpeakerName(const QString& label);

struct EafMedia {
    QString absolutePath; // empty: no media linked
    QString relativePath; // from the exported file's folder
};

// Subtitles: a cue with no text is left out; with `speakerPrefix` a cue whose
// speaker differs from the previous cue's starts with "Name: ".
QByteArray FormatSrt(const QList<ExportCue>& cues, bool speakerPrefix);
QByteArray FormatVtt(const QList<ExportCue>& cues, bool speakerPrefix);
// One tier per speaker in order of first appearance; cues without a speaker
// go to the tier "Trascrizione" (the only one when nobody is named).
QByteArray FormatEaf(const QList<ExportCue>& cues, const EafMedia& media);
// "Inizio (ms);Fine (ms);Oratore;Testo", UTF-8 with a byte-order mark, CR LF,
// fields quoted when they hold ';', '"', CR or LF.
QByteArray FormatCsv(const QList<ExportCue>& cues);

QByteArray FormatExport(ExportFormat format, const QList<ExportCue>& cues, bool speakerPrefix,
                        const EafMedia& media);

// Writes the whole file or nothing: a temporary file in the same folder,
// renamed over `path` once complete. On failure `error` says why.
bool WriteExportFile(const QString& path, const QByteArray& bytes, QString* error);

} // namespace verbalux
