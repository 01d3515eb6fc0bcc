// verbalux-files export: reads a sync file, the transcript's text at every
// row's span through the same office link and offsets the bar uses (headless,
// a private profile), and the interventions, and writes one file whole.

#include "ExportCommand.h"

#include "CommandArguments.h"

#include "codec/Crypt32.h"
#include "codec/Records.h"
#include "codec/ScrambledLineFile.h"
#include "core/MediaFiles.h"
#include "export/SyncExport.h"
#include "media/MediaEngine.h"
#include "sync/SyncFile.h"
#ifdef VERBALUX_HAVE_OFFICE
#include "platform/office/OfficeWordApplication.h"
#endif

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <limits>
#include <memory>
#include <string>

using namespace verbalux;

namespace {

// Printed alone after a usage error, and as the first part of --help.
const char* const kExportUsage =
    "Uso: verbalux-files export --format srt|vtt|eaf|csv FILESYNC --doc DOCUMENTO\n"
    "                           [--interventions FILE] [--media FILE]\n"
    "                           [--sample-rate HZ] [--no-speaker-prefix] [-o USCITA]\n";

// Appended to kExportUsage only for --help.
const char* const kExportDetails =
    "\n"
    "Scrive una voce per ogni riga di FILESYNC (.saw audio, .svw video): il suo testo\n"
    "è il testo di DOCUMENTO nel tratto della riga, come lo legge la barra; dura fino\n"
    "alla posizione della riga dopo (l'ultima fino alla fine della registrazione, o\n"
    "5 secondi).\n"
    "\n"
    "Opzioni:\n"
    "  --format srt|vtt|eaf|csv  sottotitoli (srt, vtt), annotazioni (eaf) o tabella\n"
    "                            (csv)\n"
    "  --doc DOCUMENTO           la trascrizione, letta da un LibreOffice privato\n"
    "                            senza finestre\n"
    "  --interventions FILE      il file degli interventi: chi parla a ogni riga la\n"
    "                            nomina, con \"Nome: \" davanti nei sottotitoli quando\n"
    "                            cambia, un livello per oratore in EAF, una colonna\n"
    "                            in CSV\n"
    "  --media FILE              la registrazione (predefinita: quella accanto a\n"
    "                            FILESYNC), che dà la durata e la frequenza di\n"
    "                            campionamento in cui sono contati gli interventi\n"
    "                            audio\n"
    "  --sample-rate HZ          quella frequenza, al posto di quella della\n"
    "                            registrazione\n"
    "  --no-speaker-prefix       nessun \"Nome: \" davanti ai sottotitoli\n"
    "  -o USCITA                 il file scritto (predefinito: FILESYNC con\n"
    "                            l'estensione del formato)\n"
    "  -h, --help                mostra questo aiuto ed esce\n"
    "\n"
    "Se un dato in ingresso è sbagliato non viene scritto nulla.\n"
    "Stato di uscita: 0 fatto, 1 dati sbagliati o scrittura fallita, 2 uso errato.\n";

// Thrown inside RunExport's try block and caught there, where its text is printed and the exit
// status is 1.
struct Failure {
    QString text;
};

void Say(const QString& text) {
    std::fprintf(stderr, "verbalux-files: %s\n", qPrintable(text));
}

// The recording beside a sync file: the same name with a media extension of
// the sync file's kind, in any case.
QString RecordingBeside(const QString& syncPath, bool video) {
    // Scans the sync file's directory in name order for the first file whose complete base name
    // matches without regard to case and whose TipoMedia is the kind wanted. It returns an empty
    // path if none matches. For "seduta.saw" the base is "seduta".
    const QFileInfo sync(syncPath);
    const QString base = sync.completeBaseName();
    const QString kind = video ? kAudioVideo : kSoloAudio;
    const QStringList names = sync.dir().entryList(QDir::Files, QDir::Name);
    for (const QString& name : names) {
        if (QFileInfo(name).completeBaseName().compare(base, Qt::CaseInsensitive) == 0 &&
            TipoMedia(name) == kind)
            return sync.dir().filePath(name);
    }
    return {};
}

Failure CannotRead(const QString& path, const char* what, const QString& error) {
    return {
        QStringLiteral("impossibile leggere il %1 %2: %3").arg(QLatin1String(what), path, error)};
}

// index is zero-based and printed one-based. Only the first 60 bytes of the plain line are shown,
// read as Latin-1.
Failure NotALine(const QString& path, qsizetype index, const char* what, const QByteArray& plain) {
    return {QStringLiteral("%1:%2: non è una riga di un %3 (\"%4\"); nulla è stato scritto")
                .arg(path)
                .arg(index + 1)
                .arg(QLatin1String(what), QString::fromLatin1(plain.left(60)))};
}

// The sync file's rows; a file that cannot be read or a bad line ends the
// reading, named by file and line.
QList<SyncRecord> ReadSyncRows(const QString& path) {
    const SyncFileRead read = ReadSyncFile(path);
    if (read.status == SyncFileRead::Status::CannotOpen)
        throw CannotRead(path, "file di sincronizzazione", read.error);
    if (read.malformed())
        throw NotALine(path, read.badLine, "file di sincronizzazione", read.badText);
    return read.records;
}

// Every line of an interventions file, read as the sync file is.
QList<InterventionRecord> ReadInterventions(const QString& path) {
    const char* const what = "file degli interventi";
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw CannotRead(path, what, file.errorString());
    // Every line that SplitScrambledLines yields must parse. The first that does not throws with
    // its number, so a partial list is never returned.
    const QList<QByteArray> lines = SplitScrambledLines(file.readAll());
    QList<InterventionRecord> records;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray plain = UnscrambleLine(lines[i], kInterventionsFileKey);
        const auto record = ParseInterventionRecord(plain);
        if (!record)
            throw NotALine(path, i, what, plain);
        records.append(*record);
    }
    return records;
}

int Usage(const char* message) {
    return CommandUsageError("export", QString::fromUtf8(message), kExportUsage);
}

} // namespace

// Every usage check comes before any file is read. The order is an unknown --format name, a bad
// --sample-rate, then missing format, sync file and document, then the extension. The parser
// allows zero operands, so a missing sync file gets its own message here.
int RunExport(const QStringList& args) {
    QCommandLineParser parser;
    const QCommandLineOption formatOption(QStringLiteral("format"), QString(),
                                          QStringLiteral("format"));
    const QCommandLineOption docOption(QStringLiteral("doc"), QString(), QStringLiteral("doc"));
    const QCommandLineOption interventionsOption(QStringLiteral("interventions"), QString(),
                                                 QStringLiteral("file"));
    const QCommandLineOption mediaOption(QStringLiteral("media"), QString(),
                                         QStringLiteral("file"));
    const QCommandLineOption sampleRateOption(QStringLiteral("sample-rate"), QString(),
                                              QStringLiteral("hz"));
    const QCommandLineOption noPrefixOption(QStringLiteral("no-speaker-prefix"));
    const QCommandLineOption outOption(QStringLiteral("o"), QString(), QStringLiteral("out"));
    for (const QCommandLineOption& o : {formatOption, docOption, interventionsOption, mediaOption,
                                        sampleRateOption, noPrefixOption, outOption})
        parser.addOption(o);
    const std::string help = std::string(kExportUsage) + kExportDetails;
    if (const auto status =
            ParseCommandArguments(parser, "export", args, 0, 1, kExportUsage, help.c_str()))
        return *status;

    std::optional<ExportFormat> format;
    // format is assigned inside the condition, only when --format is given. A name
    // ExportFormatFromName does not know ends in a usage error.
    if (parser.isSet(formatOption) && !(format = ExportFormatFromName(parser.value(formatOption))))
        return Usage("--format deve essere srt, vtt, eaf o csv");
    const QString syncPath = parser.positionalArguments().value(0);
    const QString docPath = parser.value(docOption);
    const QString interventionsPath = parser.value(interventionsOption);
    QString mediaPath = parser.value(mediaOption);
    QString outPath = parser.value(outOption);
    uint32_t sampleRate = 0;
    if (parser.isSet(sampleRateOption)) {
        bool ok = false;
        // toUInt fails on signs and non-digits. Zero is refused too, because 0 below means no rate
        // was given.
        sampleRate = parser.value(sampleRateOption).toUInt(&ok);
        if (!ok || sampleRate == 0)
            return Usage("--sample-rate vuole una frequenza in Hz");
    }
    const bool speakerPrefix = !parser.isSet(noPrefixOption);
    if (!format)
        return Usage("manca --format srt|vtt|eaf|csv");
    if (syncPath.isEmpty())
        return Usage("manca FILESYNC");
    if (docPath.isEmpty())
        return Usage("manca --doc DOCUMENTO");

    // The extension is lowercased, so "SEDUTA.SAW" is accepted; .svw marks the rows as video.
    const QString ext = QFileInfo(syncPath).suffix().toLower();
    if (ext != QLatin1String("saw") && ext != QLatin1String("svw"))
        return Usage("FILESYNC deve essere un file .saw (audio) o .svw (video)");
    ExportSource source;
    source.video = ext == QLatin1String("svw");
    // Without -o, the output goes to CompanionPath(syncPath, ...) with the format's extension.
    if (outPath.isEmpty())
        outPath = CompanionPath(syncPath, ExportFormatExtension(*format));

    // Every step that can fail throws before WriteExportFile, so bad input leaves no output file.
    try {
        source.rows = ReadSyncRows(syncPath);
        if (!interventionsPath.isEmpty())
            source.interventions = ReadInterventions(interventionsPath);
        // An explicit --media must exist. If the default finds no recording, mediaPath stays empty
        // and the recording facts are default-constructed.
        if (mediaPath.isEmpty())
            mediaPath = RecordingBeside(syncPath, source.video);
        else if (!QFileInfo(mediaPath).isFile())
            throw Failure{QStringLiteral("la registrazione %1 non esiste").arg(mediaPath)};
        const RecordingFacts facts =
            mediaPath.isEmpty() ? RecordingFacts{} : ProbeRecording(mediaPath);
        source.mediaLengthMs = facts.lengthMs;
        // An explicit --sample-rate overrides the probed rate. The help says audio interventions
        // are counted at the recording's sampling rate, so audio exports that have interventions
        // need one; video exports do not.
        source.sampleRate = sampleRate ? sampleRate : facts.sampleRate;
        if (!source.video && !source.interventions.isEmpty() && source.sampleRate == 0)
            throw Failure{QStringLiteral("per collocare gli interventi serve la frequenza di "
                                         "campionamento della registrazione: indicare --media o "
                                         "--sample-rate")};
        if (!QFileInfo(docPath).isFile())
            throw Failure{QStringLiteral("il documento %1 non esiste").arg(docPath)};

#ifdef VERBALUX_HAVE_OFFICE
        // A QCoreApplication is made only when none exists, from a one-word argv, and destroyed
        // when app leaves scope.
        int argc = 1;
        char name[] = "verbalux-files";
        char* argv[] = {name, nullptr};
        std::unique_ptr<QCoreApplication> app;
        if (!QCoreApplication::instance())
            app = std::make_unique<QCoreApplication>(argc, argv);
        OfficeOptions options;
        options.headless = true;
        OfficeWordApplication office(options);
        office.openDocument(docPath, true);
        // The document's length comes from reading the range 0 to INT32_MAX. Each row's span is
        // checked against it, and its start must not pass its end, before any span's text is read.
        // One bad row stops the export with its one-based number.
        const qsizetype length = office.rangeText({0, std::numeric_limits<int32_t>::max()}).size();
        for (qsizetype i = 0; i < source.rows.size(); ++i) {
            const SyncRecord& row = source.rows.at(i);
            if (row.end > length || row.start > row.end)
                throw Failure{
                    QStringLiteral("%1:%2: il tratto della riga, %3-%4, va oltre la fine di "
                                   "%5 (%6 caratteri); nulla è stato scritto")
                        .arg(syncPath)
                        .arg(i + 1)
                        .arg(row.start)
                        .arg(row.end)
                        .arg(docPath)
                        .arg(length)};
        }
        // BuildCues asks this callback for each row's text. The check above keeps every end within
        // the document's length, which was itself read through an int32_t range.
        const auto cues = BuildCues(source, [&](const SyncRecord& row) {
            return office.rangeText(
                {static_cast<int32_t>(row.start), static_cast<int32_t>(row.end)});
        });
        // The office session is ended before the output is formatted and written.
        office.quit();
#else
        // Without the office link, every export fails here with exit 1.
        throw Failure{QStringLiteral("questa versione non ha il collegamento al programma di "
                                     "videoscrittura per leggere %1")
                          .arg(docPath)};
        std::optional<QList<ExportCue>> cues;
#endif
        // EAF output gets the recording's absolute path and its path from the output's directory.
        // For output /a/b/x.eaf and media /a/c/y.wav, that is ../c/y.wav.
        EafMedia media;
        if (!mediaPath.isEmpty()) {
            media.absolutePath = QFileInfo(mediaPath).absoluteFilePath();
            media.relativePath =
                QFileInfo(outPath).absoluteDir().relativeFilePath(media.absolutePath);
        }
        QString error;
        if (!WriteExportFile(outPath, FormatExport(*format, *cues, speakerPrefix, media), &error))
            throw Failure{QStringLiteral("impossibile scrivere %1: %2").arg(outPath, error)};
    } catch (const Failure& f) {
        Say(f.text);
        return 1;
    } catch (const std::exception& e) {
        Say(QStringLiteral("%1: %2; nulla è stato scritto")
                .arg(docPath, QString::fromUtf8(e.what())));
        return 1;
    }
    return 0;
}
