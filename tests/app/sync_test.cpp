// Capturing sync rows, the sync file, re-highlighting and the review, on fakes.

#include "AppFixture.h"
#include "codec/Records.h"
#include "sync/RowChecks.h"
#include "windows/UnitCtrlRowSync.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest/QTest>

#include <optional>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

class Sync : public AppFixture {
protected:
    WordState* word = nullptr;

    TfrmMain& openWithDocument(const QString& media = QStringLiteral("seduta.mp3")) {
        if (media.endsWith(".mp3"))
            audio(media, {600000, 44100, 128, true});
        else if (media.endsWith(".avi"))
            video(media, 6'000'000'000LL);
        else
            writePlain(media, "x");
        writePlain(QFileInfo(media).completeBaseName() + ".doc", "");
        fake.documentText = kCaptureDocument;
        TfrmMain& m = w.frmMain ? main() : start();
        m.ImpostaFileAttuale(path(media));
        word = fake.word();
        flush();
        return m;
    }
    void flush() { FakeWord::flushKeys(*word); }
    void caretAt(int32_t offset) { word->selStart = word->selEnd = offset; }
    void press() {
        main().BtnSincClick();
        flush();
    }
    // The sync file's plain rows.
    QList<QByteArray> fileRows() {
        QList<QByteArray> lines;
        LeggeListaDaMemo(lines, main().WS.SyncFilePath);
        QList<QByteArray> plain;
        for (const QByteArray& l : lines)
            plain << UnscrambleLine(l, kSyncFileKey);
        return plain;
    }
    QStringList reviewRows() {
        QListWidget* list = w.FormCtrlRowSync->JvFixedCheckListBoxRowSync;
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    // Plays and captures the first two rows: at 1000 ms and at 2000 ms.
    void playAndCaptureTwo() {
        main().btnPlayClick();
        fake.audio->advance(1000);
        press();
        fake.audio->advance(1000);
        press();
    }
    // One sync row: its plain record and its text in the review.
    struct Row {
        QByteArray plain;
        QString text;
    };
    // The rows held and the review's list are `rows`, in order; the sync file
    // holds them too, or `onDisk` when given.
    void expectRows(const QList<Row>& rows,
                    const std::optional<QList<QByteArray>>& onDisk = std::nullopt) {
        QList<QByteArray> plain;
        QStringList texts;
        for (const Row& r : rows) {
            plain << r.plain;
            texts << r.text;
        }
        QList<QByteArray> held;
        for (const SyncRecord& r : main().syncRows().records())
            held << FormatSyncRecord(r);
        EXPECT_EQ(held, plain);
        EXPECT_EQ(reviewRows(), texts);
        EXPECT_EQ(fileRows(), onDisk.value_or(plain));
    }
    // Ticks or unticks a row of the review as the user does: select it, press Space.
    void toggle(int row) {
        QListWidget* list = w.FormCtrlRowSync->JvFixedCheckListBoxRowSync;
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Space);
    }
    void tick(int row, bool on) {
        w.FormCtrlRowSync->JvFixedCheckListBoxRowSync->item(row)->setCheckState(on ? Qt::Checked
                                                                                   : Qt::Unchecked);
    }
};

} // namespace

TEST(CleanRowText, ReplacesLineStructureBySpaces) {
    struct Case {
        QString in, out;
    };
    const Case cases[] = {
        {"a\tb", "a b"}, {"a\rb", "a b"}, {"a\n\rb", "a  b"}, {"a\nb", "a\nb"}, {"plain", "plain"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanRowText(c.in, 1), c.out) << c.in.toStdString();
    EXPECT_EQ(CleanRowText(QStringLiteral("\t"), 3), QStringLiteral("   "));
}

TEST_F(Sync, CaptureRecordsHighlightsAndMovesToTheNextLine) {
    TfrmMain& m = openWithDocument();
    EXPECT_EQ(word->selStart, 7); // opening put the caret on the next line
    m.btnPlayClick();
    fake.audio->advance(1500);

    press();
    EXPECT_EQ(fileRows(), QList<QByteArray>{"1500,=7,=26"});
    EXPECT_EQ(m.syncRows().size(), 1);
    EXPECT_EQ(reviewRows(), QStringList{QStringLiteral("prima riga di testo")});
    EXPECT_EQ(word->highlights, (std::vector<WordRange>{{7, 26}}));
    EXPECT_EQ(m.WS.LastHighlight, (WordRange{7, 26}));
    EXPECT_EQ(m.WS.Capture.lastCaptured.start, 7);
    EXPECT_EQ(m.WS.Capture.lastCaptured.end, 26);
    EXPECT_TRUE(m.WS.SyncArmed);
    EXPECT_FALSE(m.WS.Capture.requested);
    EXPECT_EQ(word->selStart, 28); // the empty line was skipped

    fake.audio->advance(2000);
    press();
    EXPECT_EQ(fileRows(), (QList<QByteArray>{"1500,=7,=26", "3500,=28,=40"}));

    // The same row again records nothing; a two-character line neither.
    caretAt(28);
    press();
    caretAt(41);
    press();
    EXPECT_EQ(fileRows().size(), 2);
    EXPECT_EQ(word->highlights.size(), 2u);
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

// A line in a header, a footer or a footnote is not part of the main text,
// whose offsets the rows hold: a press there records nothing and the caret
// goes on; back in the text the next press records.
TEST_F(Sync, LinesOutsideTheMainTextRecordNothingAndTheCaretGoesOn) {
    TfrmMain& m = openWithDocument();
    m.btnPlayClick();
    fake.audio->advance(1500);
    // A footnote whose mark ends "prima riga di testo": Down from it goes on
    // at the (empty) line below the mark.
    word->outsideMainStory = true;
    word->sideText = QStringLiteral("Nota del segretario.");
    word->sideExit = 27;
    caretAt(0);
    press();
    EXPECT_TRUE(fileRows().isEmpty());
    EXPECT_TRUE(m.syncRows().isEmpty());
    EXPECT_TRUE(word->highlights.empty());
    EXPECT_FALSE(m.WS.Capture.requested);
    EXPECT_FALSE(word->outsideMainStory);
    EXPECT_EQ(word->selStart, 28) << "on to the next line with text";

    caretAt(7);
    press();
    EXPECT_EQ(fileRows(), QList<QByteArray>{"1500,=7,=26"});
    EXPECT_EQ(word->highlights, (std::vector<WordRange>{{7, 26}}));
}

TEST_F(Sync, EmptyLinesAreSkippedUpToTheEndOfTheDocument) {
    TfrmMain& m = openWithDocument();
    m.btnPlayClick();
    caretAt(27); // the empty line
    press();
    EXPECT_EQ(word->selStart, 28);
    EXPECT_TRUE(fileRows().isEmpty());
    // The report on the next line has no selection, which drops the request.
    EXPECT_FALSE(m.WS.Capture.requested);

    // A document ending in empty lines: the caret stops there.
    word->text = QStringLiteral("riga\n\n");
    caretAt(6);
    press();
    EXPECT_EQ(word->selStart, 6);
    EXPECT_TRUE(word->pendingCommands.empty());
}

// The caret at a line's start reads the character after it: a line that
// begins with blanks (an indent, or a picture before its words) has text and
// is captured; a line of blanks alone is skipped like an empty one.
TEST_F(Sync, ALineStartingWithBlanksIsCapturedABlankLineSkipped) {
    TfrmMain& m = openWithDocument();
    // "riga" 0..4, "  rientrata" 5..16, "   " 17..20, "ultima" 21..27.
    word->text = QStringLiteral("riga\n  rientrata\n   \nultima");
    m.btnPlayClick();
    caretAt(0);
    press();
    EXPECT_EQ(word->selStart, 5) << "the indented line is not skipped";
    press();
    EXPECT_EQ(fileRows(), (QList<QByteArray>{"0,=0,=4", "0,=5,=16"}));
    EXPECT_EQ(reviewRows().last(), QStringLiteral("  rientrata"));
    EXPECT_EQ(word->selStart, 21) << "the line of blanks is skipped";
}

TEST_F(Sync, NoStreamNoRowYetTheLineIsHighlighted) {
    struct Case {
        QString media;
        QString message;
    };
    const Case cases[] = {
        {"stopped.mp3", "Attenzione! Flusso Audio Non Attivo."},
        {"paused.avi", "Attenzione! Flusso Video Non Attivo."},
        {"other.txt", ""},
    };
    for (const Case& c : cases) {
        // A fresh program each time: the last captured row outlives an open.
        w = ProgramWindows();
        start();
        TfrmMain& m = openWithDocument(c.media);
        if (c.media.endsWith(".mp3")) {
            m.btnPlayClick();
            m.btnStopClick();
        } else if (c.media.endsWith(".avi")) {
            m.btnPlayClick();
            m.btnPauseClick();
        }
        fake.dialogs.messages.clear();
        press();
        EXPECT_EQ(fake.dialogs.texts(),
                  c.message.isEmpty() ? QStringList() : QStringList{c.message})
            << c.media.toStdString();
        EXPECT_TRUE(m.syncRows().isEmpty());
        EXPECT_TRUE(reviewRows().isEmpty());
        EXPECT_EQ(word->highlights.size(), 1u);
        EXPECT_EQ(word->selStart, 28);
    }
}

TEST_F(Sync, JustOpenedAudioRecordsPositionZeroAndVideoUsesTheGraph) {
    TfrmMain& m = openWithDocument();
    press();
    EXPECT_EQ(fileRows(), QList<QByteArray>{"0,=7,=26"});

    openWithDocument(QStringLiteral("film.avi"));
    m.btnPlayClick();
    fake.video->advance(36'000'000'000LL);
    caretAt(28); // the last captured row outlives the open
    press();
    EXPECT_EQ(m.WS.SyncFilePath, path("film.svw"));
    EXPECT_EQ(fileRows(), QList<QByteArray>{"6000000000,=28,=40"});
    EXPECT_EQ(reviewRows(), QStringList{QStringLiteral("seconda riga")});
}

TEST_F(Sync, AFailedWriteAddsNoRowAndPressingAgainAddsItOnce) {
    TfrmMain& m = openWithDocument();
    m.btnPlayClick();
    fake.audio->advance(1000);
    press();
    const Row first{"1000,=7,=26", "prima riga di testo"};
    fake.audio->advance(1000);
    const QString syncFile = m.WS.SyncFilePath;
    m.WS.SyncFilePath = path("missing/seduta.saw");
    press();
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_TRUE(fake.dialogs.messages[0].text.contains(path("missing/seduta.saw")));
    EXPECT_EQ(word->highlights.size(), 1u); // the handler stopped before the highlight
    m.WS.SyncFilePath = syncFile;
    expectRows({first});

    // Pressing again, as a user does, records the row once.
    press();
    expectRows({first, {"2000,=28,=40", "seconda riga"}});
    EXPECT_EQ(word->highlights.size(), 2u);
}

TEST_F(Sync, ReopeningKeepsTheSavedRowsAndTheNextCaptureAppends) {
    TfrmMain& m = openWithDocument();
    playAndCaptureTwo();
    const Row a{"1000,=7,=26", "prima riga di testo"};
    const Row b{"2000,=28,=40", "seconda riga"};
    expectRows({a, b});

    // The next day: open again and go on without loading the saved rows first.
    m.ChiudeTutto();
    openWithDocument();
    EXPECT_TRUE(m.WS.SyncFileLoaded);
    expectRows({a, b});
    m.btnPlayClick();
    fake.audio->advance(5000);
    caretAt(44);
    press();
    expectRows({a, b, {"5000,=44,=58", "terza riga qui"}});
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

TEST_F(Sync, AnUnreadableSyncFileIsKeptAsideBeforeItIsReplaced) {
    // A damaged last line makes the whole file unreadable; the rows before it are
    // still someone's work.
    const QByteArray damaged = ScrambleSyncRecord({1000, 7, 26}) + "\r\nrovinato\r\n";
    writePlain("seduta.saw", damaged);
    writePlain("seduta.saw.errato", "an older copy");
    TfrmMain& m = openWithDocument();
    // Told once, at the open, with the name the copy will have.
    EXPECT_EQ(fake.dialogs.texts(), QStringList{unreadableSyncFileMessage("seduta.saw.errato2")});
    m.btnPlayClick();
    fake.audio->advance(2000);
    caretAt(28);
    press();
    fake.audio->advance(1000);
    caretAt(44);
    press();
    expectRows({{"2000,=28,=40", "seconda riga"}, {"3000,=44,=58", "terza riga qui"}});
    QFile kept(path("seduta.saw.errato2"));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), damaged);
    EXPECT_FALSE(QFile::exists(path("seduta.saw.errato3"))); // kept once, not per capture
}

TEST_F(Sync, CancelledReloadThenEliminaKeepsEveryListInStep) {
    writeSync("seduta.saw", {"1000,=7,=26", "2000,=28,=40", "3000,=44,=58"});
    TfrmMain& m = openWithDocument();
    const Row a{"1000,=7,=26", "prima riga di testo"};
    const Row b{"2000,=28,=40", "seconda riga"};
    const Row c{"3000,=44,=58", "terza riga qui"};
    expectRows({a, b, c});
    m.btnCaricaRigheClick(); // answered with Cancel
    EXPECT_TRUE(word->highlights.empty());
    expectRows({a, b, c});

    // Untick the middle row, Elimina, leave: the file changes only when written.
    fake.dialogs.onModal = [&](QDialog*) {
        toggle(1);
        QTest::mouseClick(w.FormCtrlRowSync->btnElimina, Qt::LeftButton);
        return 0;
    };
    m.btnCtrlRigheClick();
    expectRows({a, c}, QList<QByteArray>{a.plain, b.plain, c.plain});

    m.btnPlayClick();
    fake.audio->advance(4000);
    caretAt(0);
    press();
    expectRows({a, c, {"4000,=0,=6", "Titolo"}});
}

TEST_F(Sync, RowsAddedToTheFileFromOutsideAreKept) {
    writeSync("seduta.saw", {"1000,=7,=26"});
    TfrmMain& m = openWithDocument();
    const Row a{"1000,=7,=26", "prima riga di testo"};
    const Row b{"2000,=28,=40", "seconda riga"};
    const Row c{"3000,=44,=58", "terza riga qui"};
    writeSync("seduta.saw", {a.plain, b.plain});

    // A capture keeps them.
    m.btnPlayClick();
    fake.audio->advance(4000);
    caretAt(0);
    press();
    const Row d{"4000,=0,=6", "Titolo"};
    expectRows({a, b, d});

    // The review lists them, and saving keeps them.
    writeSync("seduta.saw", {a.plain, b.plain, d.plain, c.plain});
    QStringList listed;
    fake.dialogs.onModal = [&](QDialog*) {
        listed = reviewRows();
        fake.dialogs.answers.push_back(MsgResult::Ok);
        QTest::mouseClick(w.FormCtrlRowSync->btnSalva, Qt::LeftButton);
        return 1;
    };
    m.btnCtrlRigheClick();
    EXPECT_EQ(listed, (QStringList{a.text, b.text, d.text, c.text}));
    word = fake.word();
    flush();
    expectRows({a, b, d, c});
    m.dxfTimerRicaricaRigheEndOfTime();
    EXPECT_EQ(word->highlights, (std::vector<WordRange>{{7, 26}, {28, 40}, {0, 6}, {44, 58}}));
    expectRows({a, b, d, c});
}

TEST_F(Sync, ReHighlightingSavedRows) {
    writeSync("seduta.saw", {"1000,=7,=26", "36000,=28,=40"});
    TfrmMain& m = openWithDocument();
    ASSERT_TRUE(m.WS.SyncFileLoaded);

    // Cancel: nothing highlighted, but the saved rows are now the captured ones.
    m.btnCaricaRigheClick();
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].caption,
              QStringLiteral("Verbalux - Carica Righe Sincronizzate"));
    EXPECT_EQ(fake.dialogs.messages[0].text,
              QStringLiteral("Attenzione! Si stà procedendo al caricamento di una\r"
                             "                sincronizzazione salvata precedentemente.\r\r"
                             "                Procedo ?"));
    EXPECT_TRUE(word->highlights.empty());
    EXPECT_EQ(m.syncRows().size(), 2);

    fake.dialogs.answers.push_back(MsgResult::Ok);
    m.btnCaricaRigheClick();
    EXPECT_EQ(word->highlights, (std::vector<WordRange>{{7, 26}, {28, 40}}));
    EXPECT_EQ(reviewRows(), (QStringList{"prima riga di testo", "seconda riga"}));
    EXPECT_EQ(m.view().SliderPosition->value(), 36000);
    EXPECT_EQ(fake.audio->position(), 36000);
    flush(); // Right, then Home

    // Undo the last highlight, one edit per press.
    m.btnCancellaRigaEvidenziataClick();
    flush();
    EXPECT_EQ(word->highlights.size(), 1u);

    // After a press of "Sincronizza" the saved rows may not come back.
    fake.dialogs.messages.clear();
    press();
    m.btnCaricaRigheClick();
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].caption,
              QStringLiteral("Verbalux - Sincronizzazione Modificata"));
    EXPECT_EQ(fake.dialogs.messages[0].text,
              QStringLiteral("Attenzione! La Sincronizzazione precedentemente salvata\r"
                             "                è stata modificata dalla attuale attività.\r\r"
                             "                Non posso procedere."));
}

TEST_F(Sync, ReHighlightingTakesInRowsAddedFromOutside) {
    writeSync("seduta.saw", {"1000,=7,=26"});
    TfrmMain& m = openWithDocument();
    writeSync("seduta.saw", {"1000,=7,=26", "2000,=28,=40", "3000,=44,=58"});
    fake.dialogs.answers.push_back(MsgResult::Ok);
    m.btnCaricaRigheClick();
    EXPECT_EQ(word->highlights, (std::vector<WordRange>{{7, 26}, {28, 40}, {44, 58}}));
    expectRows({{"1000,=7,=26", "prima riga di testo"},
                {"2000,=28,=40", "seconda riga"},
                {"3000,=44,=58", "terza riga qui"}});
    EXPECT_EQ(m.view().SliderPosition->value(), 3000);

    // A file spoilt meanwhile is reported and the rows held stay as they are.
    writePlain("seduta.saw", "rovinato\r\n");
    m.btnCaricaRigheClick();
    EXPECT_EQ(fake.dialogs.texts().last(), unreadableSyncFileMessage("seduta.saw.errato"));
    EXPECT_EQ(m.syncRows().size(), 3);
    EXPECT_EQ(reviewRows().size(), 3);
}

TEST_F(Sync, ReviewTable) {
    TfrmMain& m = openWithDocument();
    TFormCtrlRowSync& dlg = *w.FormCtrlRowSync;
    const SyncRecord r0{1000, 0, 6}, r1{2000, 7, 26}, r2{3000, 28, 40};
    auto fill = [&] { m.syncRows().replace(path("table.saw"), {r0, r1, r2}); };
    auto held = [&] { return m.syncRows().records(); };

    fill(); // the middle row unticked
    EXPECT_EQ(reviewRows(), (QStringList{"Titolo", "prima riga di testo", "seconda riga"}));
    tick(1, false);
    EXPECT_FALSE(m.syncRows().at(1).confirmed);
    dlg.btnEliminaClick();
    EXPECT_EQ(held(), (QList<SyncRecord>{r0, r2}));
    EXPECT_EQ(reviewRows(), (QStringList{"Titolo", "seconda riga"}));
    dlg.btnEliminaClick(); // twice changes nothing
    EXPECT_EQ(held(), (QList<SyncRecord>{r0, r2}));

    fill(); // everything unticked: Salva then asks nothing
    for (int i = 0; i < 3; ++i)
        tick(i, false);
    dlg.btnEliminaClick();
    EXPECT_TRUE(m.syncRows().isEmpty());
    EXPECT_TRUE(reviewRows().isEmpty());
    dlg.btnSalvaClick();
    EXPECT_TRUE(fake.dialogs.messages.empty());

    fill(); // Salva cancelled: nothing changes
    tick(2, false);
    dlg.btnSalvaClick();
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_EQ(fake.dialogs.messages[0].caption,
              QStringLiteral("Verbalux - Salva e Ricarica Righe Sincronizzate"));
    EXPECT_EQ(fake.dialogs.messages[0].text.count(QLatin1Char('\r')), 6);
    EXPECT_EQ(m.syncRows().size(), 3);
    EXPECT_FALSE(m.WS.ReviewSaved);

    fake.dialogs.answers.push_back(MsgResult::Ok); // Salva confirmed
    dlg.btnSalvaClick();
    EXPECT_EQ(held(), (QList<SyncRecord>{r0, r1}));
    EXPECT_TRUE(m.WS.ReviewSaved);
}

// After an automatic sync, a row left in doubt that the user ticks in the
// review is saved as confirmed (a later automatic sync keeps it); the row the
// sync placed keeps its mark, the one still unticked goes.
TEST_F(Sync, ATickInTheReviewConfirmsARowInDoubt) {
    TfrmMain& m = openWithDocument();
    const QString saw = m.WS.SyncFilePath;
    const SyncRecord r0{1000, 0, 6}, r1{2000, 7, 26}, r2{3000, 28, 40};
    m.syncRows().replace(saw, {r0, r1, r2},
                         {RowCheck::Placed, RowCheck::Doubtful, RowCheck::Doubtful});
    m.syncRows().setConfirmed(1, false);
    m.syncRows().setConfirmed(2, false);
    fake.dialogs.onModal = [&](QDialog*) {
        toggle(1);
        EXPECT_EQ(m.syncRows().at(1).check, RowCheck::Heard);
        EXPECT_EQ(m.syncRows().at(2).check, RowCheck::Doubtful);
        fake.dialogs.answers.push_back(MsgResult::Ok);
        w.FormCtrlRowSync->btnSalvaClick();
        return 1;
    };
    m.btnCtrlRigheClick();
    EXPECT_EQ(fileRows(), (QList<QByteArray>{"1000,=0,=6", "2000,=7,=26"}));
    EXPECT_EQ(ReadRowChecks(saw),
              (QList<CheckedRecord>{{r0, RowCheck::Placed}, {r1, RowCheck::Heard}}));
}

TEST_F(Sync, SavedReviewRewritesReopensAndHighlightsByItself) {
    TfrmMain& m = openWithDocument();
    playAndCaptureTwo();
    ASSERT_EQ(fileRows().size(), 2);

    fake.dialogs.onModal = [&](QDialog*) {
        tick(0, false);
        fake.dialogs.answers.push_back(MsgResult::Ok);
        w.FormCtrlRowSync->btnSalvaClick();
        return 1;
    };
    m.btnCtrlRigheClick();
    EXPECT_EQ(fileRows(), QList<QByteArray>{"2000,=28,=40"});
    EXPECT_EQ(fake.words.size(), 2u); // the first document was closed and linked again
    EXPECT_TRUE(fake.words[0]->quit);
    EXPECT_TRUE(m.WS.ReloadAfterReview);
    EXPECT_TRUE(m.dxfTimerRicaricaRighe->isActive());
    word = fake.word();
    flush();

    const size_t questions = fake.dialogs.messages.size();
    m.dxfTimerRicaricaRigheEndOfTime();
    EXPECT_EQ(fake.dialogs.messages.size(), questions); // no question this time
    EXPECT_EQ(word->highlights, (std::vector<WordRange>{{28, 40}}));
    EXPECT_FALSE(m.WS.ReloadAfterReview);
    EXPECT_FALSE(m.dxfTimerRicaricaRighe->isActive());
    EXPECT_EQ(m.view().SliderPosition->value(), 2000);
}

TEST_F(Sync, PointerLockFollowsTheButton) {
    TfrmMain& m = start();
    auto* lock = static_cast<FakePointerLock*>(m.pointerLock());
    ASSERT_NE(lock, nullptr);
    m.BtnSincClick();
    m.BtnSincMouseLeave();
    EXPECT_TRUE(lock->calls.isEmpty()); // a free pointer is never moved

    m.miAgganciaMouseClick();
    EXPECT_FALSE(m.WS.PointerFree);
    EXPECT_EQ(m.view().miAgganciaMouse->text(), QStringLiteral("Sgancia Mouse"));
    ASSERT_EQ(lock->calls.size(), 2);
    EXPECT_TRUE(lock->calls[0].startsWith("confine"));
    EXPECT_TRUE(lock->calls[1].startsWith("centre"));
    m.BtnSincMouseLeave();
    EXPECT_EQ(lock->calls.size(), 4);

    m.miAgganciaMouseClick();
    EXPECT_TRUE(m.WS.PointerFree);
    EXPECT_EQ(m.view().miAgganciaMouse->text(), QStringLiteral("Aggancia Mouse"));
    EXPECT_EQ(lock->calls.last(), QStringLiteral("release"));
}
