// Opening a recording with its companions, on fakes.

#include "AppFixture.h"
#include "core/MediaFiles.h"
#include "widgets/ColumnListBox.h"
#include "widgets/Led.h"
#include "widgets/LedMatrix.h"
#include "widgets/LedNumber.h"
#include "windows/UnitFileAudio.h"
#include "windows/UnitInterventi.h"
#include "windows/UnitVideoInterventi.h"

#include <QAction>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

// Fixture for opening recordings: fullAudio() writes an MP3 together with a sync file, an
// interventions file, a heading file and a transcript, all sharing its base name, and counters()
// reads the four position LEDs as strings.
class Opening : public AppFixture {
protected:
    // seduta.mp3 (83,456 ms at 22,050 Hz) with every companion.
    QString fullAudio() {
        // The MP3 runs 83,456 ms at 22,050 Hz and 128 kbps; each companion below is found from
        // this name by swapping the extension.
        const QString mp3 = audio("seduta.mp3", {83456, 22050, 128, true});
        // Two sync rows, at 1000 and at 2500; the third field of each becomes the row's end (12
        // and 40), as the checks after the open show.
        writeSync("seduta.saw", {"1000,=0,=12", "2500,=13,=40"});
        writeInterventions("seduta.iar", {"0, Presidente 00:00:00", "44100000, Relatore 00:00:01"});
        // Only the first line of this file reaches the heading matrix; the text after CRLF is
        // dropped.
        writePlain("seduta.fii", "CONSIGLIO COMUNALE\r\nseconda riga");
        writePlain("seduta.doc", "");
        return mp3;
    }
    // Order is hours, minutes, seconds, milliseconds; a fresh or failed open reads
    // "0","0","0","0".
    QStringList counters() {
        TfrmMain& m = main();
        return {QString::number(m.view().VrNumTraHH->value()),
                QString::number(m.view().VrNumTraMM->value()),
                QString::number(m.view().VrNumTraSS->value()),
                QString::number(m.view().VrNumTraFS->value())};
    }
};

} // namespace

TEST(MediaFiles, KindAndCompanionNames) {
    struct Case {
        QString path, kind;
    };
    // Kind is decided by the extension alone, whatever its case. Extensions not in the audio or
    // video sets, and names with no extension, give NO_AUDIO_NO_VIDEO, even when a dot appears in
    // a folder name.
    const Case cases[] = {
        {"/a/SEDUTA.MP3", "SOLOAUDIO"},     {"/a/seduta.mp3", "SOLOAUDIO"},
        {"/a/x.Wav", "SOLOAUDIO"},          {"/a/x.cda", "SOLOAUDIO"},
        {"/a/x.divx", "AUDIOVIDEO"},        {"/a/x.VOB", "AUDIOVIDEO"},
        {"/a/x.mpeg", "NO_AUDIO_NO_VIDEO"}, {"/a.b/noext", "NO_AUDIO_NO_VIDEO"},
        {"/a/x.txt", "NO_AUDIO_NO_VIDEO"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TipoMedia(c.path), c.kind) << c.path.toStdString();
    // CompanionPath replaces only the last extension, or appends one when there is none: "a.b.avi"
    // keeps "a.b", and the dot in "/s.d/" is left alone.
    EXPECT_EQ(CompanionPath("/s/seduta12.mp3", ".doc"), QStringLiteral("/s/seduta12.doc"));
    EXPECT_EQ(CompanionPath("/s.d/seduta", ".saw"), QStringLiteral("/s.d/seduta.saw"));
    EXPECT_EQ(CompanionPath("/s/a.b.avi", ".svw"), QStringLiteral("/s/a.b.svw"));
}

TEST_F(Opening, AudioWithEveryCompanion) {
    const QString mp3 = fullAudio();
    // The fake transcript's text; its first line "riga uno\n" is 9 characters long, which sets the
    // expected cursor further down.
    fake.documentText = QStringLiteral("riga uno\nriga due");
    TfrmMain& m = start();
    m.ImpostaFileAttuale(mp3);

    EXPECT_EQ(m.WS.MediaKind, QStringLiteral("SOLOAUDIO"));
    EXPECT_EQ(m.view().SliderPosition->maximum(), 83456);
    EXPECT_EQ(m.view().SliderPosition->value(), 0);
    EXPECT_EQ(m.view().EditHz->value(), 22050);
    EXPECT_EQ(m.view().EditKbps->value(), 128);
    EXPECT_EQ(m.WS.SampleRate, 22050);
    EXPECT_EQ(fake.audio->volume(), 127);
    // 83,456 ms splits into 0 h, 1 min, 23 s and 456 ms.
    EXPECT_EQ(counters(), (QStringList{"0", "1", "23", "456"})); // the length
    EXPECT_EQ(m.view().EditFile->text(), QStringLiteral("seduta.mp3"));
    EXPECT_TRUE(m.view().btnPlay->isEnabled());
    EXPECT_TRUE(m.WS.MediaOpen);

    EXPECT_EQ(m.WS.SyncFilePath, path("seduta.saw"));
    EXPECT_TRUE(m.WS.SyncFileLoaded);
    EXPECT_TRUE(m.view().VrLedEsisteFileWordSync->active());
    EXPECT_EQ(m.view().VrLedEsisteFileWordSync->toolTip(),
              QStringLiteral("Esiste Precedente Sincronizzazione"));
    // The saved rows are held: a capture appends.
    ASSERT_EQ(m.syncRows().size(), 2);
    EXPECT_EQ(m.syncRows().at(0).record.position, 1000);
    EXPECT_EQ(m.syncRows().at(1).record.position, 2500);
    EXPECT_EQ(m.syncRows().at(0).record.end, 12);
    EXPECT_EQ(m.syncRows().at(1).record.end, 40);

    EXPECT_TRUE(m.WS.InterventionsLoaded);
    // Intervention times are kept exactly as written in the file, with no scaling.
    EXPECT_EQ(m.WS.InterventionTimes, (QList<int64_t>{0, 44100000}));
    EXPECT_EQ(w.frmInterventi->ListBoxInterventi->count(), 2);
    EXPECT_TRUE(w.frmInterventi->isVisible());
    // With the interventions window already shown, the menu entry that would show it is expected
    // to be disabled.
    EXPECT_FALSE(m.view().mnuVisScalettaInterventi->isEnabled());
    // The interventions window is docked as an app bar on the right edge and is not auto-hidden.
    EXPECT_EQ(fake.appBars.at(w.frmInterventi.get())->currentEdge, AppBarEdge::Right);
    EXPECT_FALSE(fake.appBars.at(w.frmInterventi.get())->hide);
    EXPECT_EQ(m.view().MatrixIntestazioneInterventi->text(), QStringLiteral("CONSIGLIO COMUNALE"));
    // Who is speaking stays blank until a position is looked up.
    EXPECT_TRUE(m.view().MatrixChiParla->text().isEmpty());

    WordState* word = fake.word();
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->openedPath, path("seduta.doc"));
    EXPECT_TRUE(m.view().BtnSinc->isEnabled());
    EXPECT_TRUE(m.view().mnuVisIndicatoreCursoreTesto->isEnabled());
    EXPECT_TRUE(word->calls.contains(QStringLiteral("bringToFront")));
    // After opening, the transcript has two queued commands, in order: move to the next line, then
    // go to the start of that line.
    EXPECT_EQ(word->pendingCommands,
              (std::deque{WordCommand::GoToNextLine, WordCommand::GoToLineStart}));
    FakeWord::flushKeys(*word);
    // flushKeys runs the queued commands; the next line starts right after the 9 characters of
    // "riga uno\n".
    EXPECT_EQ(word->selStart, 9); // the start of the next line
}

TEST_F(Opening, VideoShowsItsWindowEvenWithoutInterventions) {
    // The fake video's length is 10,000 times its length in milliseconds: 36,000,000,000 becomes a
    // 3,600,000 ms slider, which is one hour, so HH reads 1.
    const QString avi = video("film.avi", 36'000'000'000LL);
    TfrmMain& m = start();
    m.ImpostaFileAttuale(avi);
    EXPECT_EQ(m.WS.MediaKind, QStringLiteral("AUDIOVIDEO"));
    EXPECT_EQ(m.view().SliderPosition->maximum(), 3'600'000);
    // A video reports no bit rate or sample rate, so both fields stay at 0.
    EXPECT_EQ(m.view().EditKbps->value(), 0);
    EXPECT_EQ(m.view().EditHz->value(), 0);
    EXPECT_EQ(fake.video->volumeSet, 10000);
    EXPECT_TRUE(fake.video->active());
    EXPECT_TRUE(fake.video->calls.contains("render " + avi));
    EXPECT_EQ(m.view().VrNumTraHH->value(), 1);
    // A video's sync companion uses ".svw", where an audio file uses ".saw".
    EXPECT_EQ(m.WS.SyncFilePath, path("film.svw"));
    EXPECT_FALSE(m.WS.InterventionsLoaded);
    EXPECT_TRUE(w.frmVideoInterventi->isVisible());
    EXPECT_EQ(w.frmVideoInterventi->ListBoxInterventi->count(), 0);
    EXPECT_FALSE(m.view().BtnSinc->isEnabled());
    EXPECT_FALSE(m.view().mnuVisIndicatoreCursoreTesto->isEnabled());
    // No film.doc is written, so no word processor instance is created and sync stays off.
    EXPECT_EQ(fake.word(), nullptr);
}

TEST_F(Opening, UnsupportedFileStillLinksItsDocument) {
    writePlain("note.txt", "x");
    writePlain("note.doc", "");
    TfrmMain& m = start();
    // A preset maximum of 500 shows that opening an unsupported file leaves the slider alone.
    m.view().SliderPosition->setMaximum(500);
    m.ImpostaFileAttuale(path("note.txt"));
    EXPECT_EQ(m.WS.MediaKind, QStringLiteral("NO_AUDIO_NO_VIDEO"));
    // The audio engine never receives an open call for an unsupported kind.
    EXPECT_FALSE(fake.audio->calls.filter("open").size());
    EXPECT_EQ(m.view().SliderPosition->maximum(), 500);
    EXPECT_TRUE(m.view().btnPlay->isEnabled());
    // The transcript is still linked, and Sincronizza is enabled, even though nothing plays.
    EXPECT_NE(fake.word(), nullptr);
    EXPECT_TRUE(m.view().BtnSinc->isEnabled());
}

TEST_F(Opening, BadOrEmptyCompanions) {
    const QString mp3 = audio("a.mp3");
    TfrmMain& m = start();

    // A sync file with a bad last line: every row dropped, LED dark, path kept.
    writeSync("a.saw", {"1,=2,=5", "3,=4,=x"});
    m.ImpostaFileAttuale(mp3);
    EXPECT_EQ(fake.dialogs.texts(), QStringList{unreadableSyncFileMessage("a.saw.errato")});
    EXPECT_FALSE(m.WS.SyncFileLoaded);
    EXPECT_TRUE(m.syncRows().isEmpty());
    EXPECT_FALSE(m.view().VrLedEsisteFileWordSync->active());
    EXPECT_EQ(m.view().VrLedEsisteFileWordSync->toolTip(),
              QStringLiteral("Non Esiste Precedente Sincronizzazione"));
    EXPECT_EQ(m.WS.SyncFilePath, path("a.saw"));

    // An empty sync file and an interventions file with no entry: no message,
    // no window; three good lines then a bad one: one message, three rows.
    fake.dialogs.messages.clear();
    writePlain("a.saw", "");
    // A lone CRLF counts as a file with no entry, so no error appears and the window stays hidden.
    writePlain("a.iar", "\r\n");
    writePlain("a.fii", "");
    m.ImpostaFileAttuale(mp3);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_FALSE(m.WS.SyncFileLoaded);
    EXPECT_FALSE(m.WS.InterventionsLoaded);
    EXPECT_FALSE(w.frmInterventi->isVisible());
    EXPECT_TRUE(m.view().MatrixIntestazioneInterventi->text().isEmpty());

    // "4 , D" is rejected. The three rows before it remain in the list box, but the times are
    // cleared and the file counts as not loaded.
    writeInterventions("a.iar", {"1, A 00:00:01", "2, B 00:00:02", "3, C 00:00:03", "4 , D"});
    m.ImpostaFileAttuale(mp3);
    EXPECT_EQ(fake.dialogs.texts(), QStringList{QStringLiteral("Errore! File Interventi Errato.")});
    EXPECT_EQ(w.frmInterventi->ListBoxInterventi->count(), 3);
    EXPECT_TRUE(m.WS.InterventionTimes.isEmpty());
    EXPECT_FALSE(m.WS.InterventionsLoaded);
    EXPECT_FALSE(w.frmInterventi->isVisible());
}

// A recording that cannot be played is named with its reason, and the bar
// ends with nothing open rather than showing a file that plays nothing.
TEST_F(Opening, ARecordingThatCannotBeReadIsReportedAndNothingStaysOpen) {
    // Sixteen spaces indent the reason on the line after the "\r" in the message.
    const QString indent(16, QLatin1Char(' '));
    struct Case {
        const char* name;
        QByteArray content;
        const char* reason;
    };
    const Case cases[] = {
        {"testo.mp3", "solo testo, non audio",
         "il contenuto non è una registrazione audio leggibile"},
        {"vuoto.wav", "", "il file è vuoto"},
        {"rotto.avi", "non video", "il contenuto non è una registrazione video leggibile"},
    };
    // The good recording has every companion, so each failed open afterwards must clear state the
    // good open had set.
    const QString good = audio("buona.mp3", {5000, 44100, 192, true});
    writePlain("buona.doc", "");
    writeInterventions("buona.iar", {"0, Presidente 00:00:00"});
    writePlain("buona.fii", "CONSIGLIO COMUNALE");
    TfrmMain& m = start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writePlain(c.name, c.content);
        // section('.', 0, 0) keeps the text before the first dot, so "testo.mp3" gets "testo.doc".
        // The companion then exists, and its staying unlinked is meaningful.
        writePlain(QString::fromLatin1(c.name).section('.', 0, 0) + ".doc", "");
        // Each queued answer list is consumed by one showing of the open dialog.
        fake.dialogs.openAnswers.push_back(QStringList{good});
        m.btnFileClick();
        // This confirms the good file linked its transcript before the bad file is tried.
        ASSERT_NE(m.WordApp, nullptr);
        fake.dialogs.messages.clear();

        fake.dialogs.openAnswers.push_back(QStringList{path(c.name)});
        m.btnFileClick();
        ASSERT_EQ(fake.dialogs.messages.size(), 1u);
        EXPECT_EQ(fake.dialogs.messages[0].text,
                  QStringLiteral("Attenzione! Non posso aprire la registrazione ") + c.name +
                      QStringLiteral(":\r") + indent + QString::fromUtf8(c.reason) + ".");
        EXPECT_EQ(fake.dialogs.messages[0].caption, QStringLiteral("Verbalux - Apertura File"));
        EXPECT_TRUE(m.WS.MediaKind.isEmpty());
        EXPECT_FALSE(m.WS.MediaOpen);
        EXPECT_TRUE(m.view().EditFile->text().isEmpty());
        EXPECT_FALSE(m.view().btnPlay->isEnabled());
        EXPECT_FALSE(m.view().BtnSinc->isEnabled());
        // The bad file's own ".doc" exists but is not linked, and the one linked before is
        // released.
        EXPECT_EQ(m.WordApp, nullptr); // the companion transcript is not linked
        EXPECT_EQ(m.view().SliderPosition->maximum(), 0);
        EXPECT_EQ(m.view().EditHz->value(), 0);
        EXPECT_EQ(counters(), (QStringList{"0", "0", "0", "0"}));
        EXPECT_TRUE(m.view().MatrixIntestazioneInterventi->text().isEmpty());
        EXPECT_FALSE(w.frmInterventi->isVisible());
        EXPECT_FALSE(w.frmVideoInterventi->isVisible());
        // Play does nothing and says nothing.
        m.btnPlayClick();
        EXPECT_EQ(fake.dialogs.messages.size(), 1u);
    }
}

// A transcript the word processor cannot open is named, with the reason,
// and leaves "Sincronizza" off; so does a missing word processor.
TEST_F(Opening, ATranscriptThatCannotBeOpenedLeavesSyncOff) {
    const QString indent(16, QLatin1Char(' '));
    const QString mp3 = audio("seduta.mp3");
    // The content is a non-text header followed by 64 filler bytes, so the word processor refuses
    // it as a text document.
    writePlain("seduta.doc", QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(64, 'x'));
    TfrmMain& m = start();
    m.ImpostaFileAttuale(mp3);
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text,
              QStringLiteral("Attenzione! Non posso aprire la trascrizione seduta.doc:\r") +
                  indent + QStringLiteral("non è un documento di testo.\r\r") + indent +
                  QStringLiteral("Sincronizzazione Non Attiva."));
    EXPECT_EQ(fake.dialogs.messages[0].caption, QStringLiteral("Verbalux - Trascrizione"));
    EXPECT_EQ(m.WordApp, nullptr);
    // Exactly one word processor instance was started for the refused transcript, and it is told
    // to quit.
    ASSERT_EQ(fake.words.size(), 1u);
    EXPECT_TRUE(fake.words[0]->quit);
    EXPECT_FALSE(m.view().BtnSinc->isEnabled());
    EXPECT_FALSE(m.view().mnuVisIndicatoreCursoreTesto->isEnabled());
    // The recording itself is open and plays.
    EXPECT_TRUE(m.view().btnPlay->isEnabled());
    EXPECT_EQ(m.WS.MediaKind, QStringLiteral("SOLOAUDIO"));

    fake.dialogs.messages.clear();
    // With no word processor available, reopening shows a single message and again leaves
    // Sincronizza disabled.
    fake.wordMissing = true;
    writePlain("seduta.doc", "");
    m.ImpostaFileAttuale(mp3);
    EXPECT_EQ(fake.dialogs.texts(),
              QStringList{QStringLiteral(
                  "MS-Word 2002 (o Superiore) non Installato. Sincronizzazione Non Attiva.")});
    EXPECT_FALSE(m.view().BtnSinc->isEnabled());
}

TEST(InterventionRows, SplitTwoCharactersBeforeTheFirstColon) {
    struct Case {
        QString label, row;
    };
    // The ';' goes two characters before the first colon, or at the very start when there is no
    // colon. In "Relatore 00:00:03" the colon is at index 11, so the ';' goes at index 9, before
    // "00".
    const Case cases[] = {
        {"Relatore 00:00:03", "Relatore ;00:00:03"},
        {"Presidente", ";Presidente"},
        {"ab:cd", ";ab:cd"},         // first colon is the third character
        {"abc:de", "a;bc:de"},       // first colon is the fourth
        {"x 1:2 3:4", "x; 1:2 3:4"}, // only the first colon counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterventionRowText(c.label), c.row) << c.label.toStdString();
}

// Times are 64-bit: the position in milliseconds multiplied by the sample rate, so one minute at
// 44,100 Hz is 2,646,000,000.
TEST_F(Opening, InterventionTimesBeyond32BitsLoad) {
    // A speaker after the first minute at 44,100 Hz lies past 2,147,483,647.
    const QString mp3 = audio("lunga.mp3", {600000, 44100, 128, true});
    writeInterventions("lunga.iar",
                       {"00042, A 00:00:00", "2147483648, B 00:00:48", "26460000000, C 00:10:00"});
    TfrmMain& m = start();
    m.ImpostaFileAttuale(mp3);
    EXPECT_TRUE(fake.dialogs.messages.empty());
    EXPECT_EQ(m.WS.InterventionTimes, (QList<int64_t>{42, 2147483648LL, 26460000000LL}));
    m.VisChiParla_Time(60000); // a minute in: 2,646,000,000 samples
    // 2,147,483,648 ≤ 2,646,000,000 < 26,460,000,000, so the second speaker, B, is the one shown
    // at one minute.
    EXPECT_EQ(m.view().MatrixChiParla->text(), QStringLiteral("B 00:00:48"));

    // This value is one more than the largest int64, so it is rejected as a bad file rather than
    // wrapping around.
    writeInterventions("lunga.iar", {"9223372036854775808, Troppo 00:00:00"});
    m.ImpostaFileAttuale(mp3);
    EXPECT_EQ(fake.dialogs.texts(), QStringList{QStringLiteral("Errore! File Interventi Errato.")});
    EXPECT_FALSE(m.WS.InterventionsLoaded);
}

TEST_F(Opening, OpenCommand) {
    const QString a = audio("a.mp3", {3723000, 44100, 128, true});
    writePlain("b.txt", "x");
    const QString c = video("c.avi", 50'000'000);
    TfrmMain& m = start();

    // Cancelling changes nothing.
    m.btnFileClick();
    EXPECT_TRUE(m.WS.MediaKind.isEmpty());
    EXPECT_TRUE(fake.audio->calls.isEmpty());

    // A multiple selection with an unsupported file in the middle: that file gets one message and
    // is left out, and the others keep their order.
    fake.dialogs.openAnswers.push_back(QStringList{a, path("b.txt"), c});
    m.btnFileClick();
    EXPECT_EQ(fake.dialogs.texts(),
              QStringList{QStringLiteral("Spiacente! Il file b.txt non è supportato.")});
    EXPECT_EQ(m.WS.MediaFiles, (QStringList{a, c}));
    ColumnListBox* list = w.frmFileAudio->ListBoxFile;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->cell(0, 0), QStringLiteral("a.mp3"));
    // 3,723,000 ms is 1 h, 2 min and 3 s; the c.avi entry below is 50,000,000 / 10,000 = 5,000 ms.
    EXPECT_EQ(list->cell(0, 2), QStringLiteral("01:02:03"));
    EXPECT_EQ(list->cell(1, 2), QStringLiteral("00:00:05"));
    EXPECT_TRUE(list->isEnabled());
    // The first supported file in the selection is opened and left ready.
    EXPECT_EQ(m.WS.CurrentMediaPath, a);
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmReady);

    // A click on the second line opens it without closing the rest first.
    list->setItemIndex(1);
    // A click on a list row opens that file directly, switching from the audio to the video kind.
    m.ListBoxFileClick();
    EXPECT_EQ(m.WS.CurrentMediaPath, c);
    EXPECT_EQ(m.WS.MediaKind, QStringLiteral("AUDIOVIDEO"));
}

TEST_F(Opening, OpenCommandWithoutEngine) {
    TfrmMain& m = start();
    // An empty engine version counts as a decoder that is not ready; this is checked before the
    // dialog would open.
    fake.audio->version.clear();
    fake.dialogs.openAnswers.push_back(QStringList{path("x.mp3")});
    m.btnFileClick();
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].text,
              QStringLiteral("Non posso aprire nessun file (Decoder non pronto)"));
    EXPECT_EQ(fake.dialogs.messages[0].caption, QStringLiteral("Kestrova"));
    // The queued answer is still there, which shows the dialog was never shown.
    EXPECT_EQ(fake.dialogs.openAnswers.size(), 1u); // the dialog was never shown
}

TEST_F(Opening, MediaListLines) {
    // b.txt alone: one message, an empty list, and the file still opens.
    writePlain("b.txt", "x");
    TfrmMain& m = start();
    fake.dialogs.openAnswers.push_back(QStringList{path("b.txt")});
    m.btnFileClick();
    EXPECT_EQ(fake.dialogs.texts(),
              QStringList{QStringLiteral("Spiacente! Il file b.txt non è supportato.")});
    EXPECT_EQ(w.frmFileAudio->ListBoxFile->count(), 0);
    EXPECT_EQ(m.WS.MediaKind, QStringLiteral("NO_AUDIO_NO_VIDEO"));

    // Lengths drop the milliseconds and do not limit the hours; a ";" in a
    // name spreads over the columns; "#" lines are skipped without a word.
    const QString a = audio("quasi ora.mp3", {3599999, 44100, 128, true});
    const QString b = audio("cento;ore.mp3", {360002000, 44100, 128, true});
    fake.dialogs.messages.clear();
    // A line starting with "#" is skipped without a message and is left out of MediaFiles.
    m.CaricaScalettaFileMedia({a, QStringLiteral("#commento.mp3"), b});
    EXPECT_TRUE(fake.dialogs.messages.empty());
    ColumnListBox* list = w.frmFileAudio->ListBoxFile;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->cell(0, 2), QStringLiteral("00:59:59"));
    // The row is stored as ';'-separated text, so the ';' in "cento;ore.mp3" splits the name
    // across the first two cells.
    EXPECT_EQ(list->cell(1, 0), QStringLiteral("cento"));
    EXPECT_EQ(list->cell(1, 1), QStringLiteral("ore.mp3"));
    EXPECT_TRUE(list->row(1).endsWith(QStringLiteral(";100:00:02")));
    EXPECT_EQ(m.WS.MediaFiles, (QStringList{a, b}));
}

TEST_F(Opening, MediaListDateWithoutTimeZoneFitsItsColumn) {
    // An Italian desktop: short date, then the long time without its zone;
    // midnight shows the date alone.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const QString a = audio("pomeriggio.mp3", {1000, 44100, 128, true});
    const QString b = audio("mezzanotte.mp3", {1000, 44100, 128, true});
    auto stamp = [](const QString& file, const QDateTime& when) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // One stamp has a time of day and the other falls exactly at midnight, so both date formats
    // get exercised.
    stamp(a, QDateTime(QDate(2026, 3, 4), QTime(13, 14, 15)));
    stamp(b, QDateTime(QDate(2026, 3, 5), QTime(0, 0)));
    TfrmMain& m = start();
    m.CaricaScalettaFileMedia({a, b});
    // The locale is restored before any check, so a failed expectation cannot leave Italian as the
    // default for later tests.
    QLocale::setDefault(previous);
    ColumnListBox* list = w.frmFileAudio->ListBoxFile;
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->cell(0, 1), QStringLiteral("04/03/26 13:14:15"));
    EXPECT_EQ(list->cell(1, 1), QStringLiteral("05/03/26"));
    // Bold, as the list shows it, with room to spare in the 138-px column.
    QFont bold = list->font();
    bold.setBold(true);
    // The date cell is measured in bold and must fit within the 138 px column minus an 8 px
    // margin.
    EXPECT_LT(QFontMetrics(bold).horizontalAdvance(list->cell(0, 1)), 138 - 8);
}
