// "Verifica Righe" on the bar with fakes, its waveform drawn from a real tone
// decoded by GStreamer: reached from the review, driven by keys and the
// mouse, and a confirmed row saved alone on disk.

#include "AppFixture.h"
#include "codec/Records.h"
#include "support/TmpfsMount.h"
#include "sync/RowChecks.h"
#include "widgets/WaveformView.h"
#include "windows/UnitCtrlRowSync.h"
#include "windows/UnitVerificaRighe.h"

#include <QLabel>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <functional>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

class CheckWindow : public AppFixture {
protected:
    TFormVerificaRighe* check = nullptr;

    // "seduta.wav": two seconds of silence, a 440 Hz tone from 2.000 s to
    // 3.000 s, two seconds of silence; rows at 1000, 2000 (doubtful) and 4000 ms.
    void openSeduta(bool realSound = true) {
        const QString wav = audio(QStringLiteral("seduta.wav"), {5000, 16000, 256, true});
        if (realSound) {
            QFile::remove(wav);
            ASSERT_EQ(QProcess::execute(
                          QStringLiteral("sox"),
                          {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"),
                           QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                           QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440"),
                           QStringLiteral("pad"), QStringLiteral("2"), QStringLiteral("2")}),
                      0);
        }
        writeSync(QStringLiteral("seduta.saw"), {"1000,=7,=26", "2000,=28,=40", "4000,=44,=58"});
        ASSERT_TRUE(WriteRowChecks(path(QStringLiteral("seduta.saw")),
                                   {{{2000, 28, 40}, RowCheck::Doubtful}}));
        writePlain(QStringLiteral("seduta.doc"), "");
        fake.documentText = kCaptureDocument;
        start().ImpostaFileAttuale(wav);
        FakeWord::flushKeys(*fake.word());
        // The review's "Verifica" opens the check window over it.
        fake.dialogs.onModal = [](QDialog* review) {
            QTest::mouseClick(static_cast<TFormCtrlRowSync*>(review)->btnVerifica, Qt::LeftButton);
            return int(QDialog::Rejected);
        };
        main().btnCtrlRigheClick();
        check = w.FormVerificaRighe.get();
        ASSERT_TRUE(check->isVisible());
        QSignalSpy read(check, &TFormVerificaRighe::soundRead);
        ASSERT_TRUE(read.wait(20000));
        check->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(check));
    }

    // Answers the question asked before a moved mark is left, by a click on
    // its button; false when none is asked.
    bool answer(const QString& button) {
        QMessageBox* box = check->question();
        if (!box || !box->isVisible())
            return false;
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button) {
                QTest::mouseClick(b, Qt::LeftButton);
                QCoreApplication::processEvents();
                backToTheWindow();
                return check->question() == nullptr;
            }
        return false;
    }
    // The keys go to the window again once a question is gone (on this
    // platform no window manager gives it back by itself).
    void backToTheWindow() {
        if (!check->isVisible())
            return;
        check->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(check));
    }

    QList<QByteArray> diskLines() const {
        QList<QByteArray> lines;
        LeggeListaDaMemo(lines, path(QStringLiteral("seduta.saw")));
        return lines;
    }

    // The columns of the waveform's picture where the mark's colour and the
    // tone are drawn (a tone column reaches far from the middle line).
    // The neighbours' marks are dashed: a column holds one when any of its
    // pixels below the texts has their colour.
    struct Seen {
        QList<int> mark;
        QList<int> tone;
        QList<int> neighbours;
    };
    Seen look() const {
        const QImage image = check->Onda->grab().toImage();
        Seen seen;
        const int mid = (check->Onda->textBand() + image.height() - 16) / 2;
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, mid + 30) == WaveformView::markColour())
                seen.mark << x;
            else if (image.pixelColor(x, mid + 30) == QColor(120, 200, 160))
                seen.tone << x;
            for (int y = check->Onda->textBand(); y < image.height() - 20; ++y) {
                if (image.pixelColor(x, y) == WaveformView::neighbourColour()) {
                    seen.neighbours << x;
                    break;
                }
            }
        }
        return seen;
    }
};

} // namespace

TEST_F(CheckWindow, ShowsTheDoubtfulRowOnItsDecodedSoundWithItsText) {
    openSeduta();
    EXPECT_EQ(check->windowTitle(), QStringLiteral("Verbalux - Verifica Righe"));
    // The rows in time order, the doubtful one marked and chosen.
    ASSERT_EQ(check->ListaRighe->topLevelItemCount(), 3);
    EXPECT_EQ(check->ListaRighe->topLevelItem(1)->text(0), QStringLiteral("dubbia"));
    EXPECT_EQ(check->ListaRighe->topLevelItem(1)->text(1), QStringLiteral("00:00:02,000"));
    EXPECT_EQ(check->currentRow(), 1);
    EXPECT_EQ(check->lblTesto->text(), QStringLiteral("seconda riga"));
    EXPECT_TRUE(check->lblTasti->text().contains(QStringLiteral("N riga dubbia successiva")));
    EXPECT_TRUE(check->lblTasti->text().contains(QStringLiteral("Invio conferma")));

    // The tone starts where the row's mark is drawn, and ends a second later.
    const check::View view = check->Onda->view();
    const Seen seen = look();
    ASSERT_FALSE(seen.mark.isEmpty());
    ASSERT_FALSE(seen.tone.isEmpty());
    const int markX = check::MsToPixel(view, 2000);
    EXPECT_LE(std::abs(seen.mark.first() - markX), 1);
    EXPECT_LE(std::abs(seen.tone.first() - seen.mark.last()), 2)
        << "tone from column " << seen.tone.first() << ", mark at " << seen.mark.first();
    EXPECT_LE(std::abs(seen.tone.last() - check::MsToPixel(view, 3000)), 2);
    // The neighbours' marks, at 1000 and 4000 ms, and nothing else in their colour.
    EXPECT_EQ(seen.neighbours,
              (QList<int>{check::MsToPixel(view, 1000), check::MsToPixel(view, 4000)}));
    // Three seconds either side of the mark, which hold both neighbours.
    EXPECT_EQ(view.fromMs, -1000);
    EXPECT_EQ(view.spanMs, 6000);
}

TEST_F(CheckWindow, KeysNudgeListenAndConfirmAndOnlyThatRowChangesOnDisk) {
    openSeduta();
    const QList<QByteArray> before = diskLines();
    const int markBefore = look().mark.first();

    // → three times and ← once: +200 ms, shown, nothing written yet.
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left})
        QTest::keyClick(check->ListaRighe, key);
    EXPECT_EQ(check->markMs(), 2200);
    EXPECT_TRUE(check->lblSegno->text().contains(QStringLiteral("+200 ms")));
    EXPECT_EQ(diskLines(), before);
    const check::View view = check->Onda->view();
    EXPECT_LE(std::abs(look().mark.first() -
                       (markBefore + check::MsToPixel(view, 2200) - check::MsToPixel(view, 2000))),
              1);

    // Space plays from a moment before the moved mark.
    QTest::keyClick(check->ListaRighe, Qt::Key_Space);
    EXPECT_EQ(fake.audio->mode(), TPlayerMode::plmPlaying);
    EXPECT_EQ(fake.audio->position(), 2200 - TFormVerificaRighe::kPreRollMs);
    // While it plays, a thin line shows where.
    fake.audio->advance(500);
    EXPECT_EQ(check->Onda->playing(), 1200);
    {
        const QImage image = check->Onda->grab().toImage();
        const int x = check::MsToPixel(check->Onda->view(), 1200);
        EXPECT_EQ(image.pixelColor(x, image.height() / 2 + 30), WaveformView::playingColour());
    }

    // Enter confirms: exactly the doubtful row changed on disk.
    QTest::keyClick(check->ListaRighe, Qt::Key_Return);
    const QList<QByteArray> after = diskLines();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(UnscrambleLine(after[1], kSyncFileKey), QByteArray("2200,=28,=40"));
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(ReadRowChecks(path(QStringLiteral("seduta.saw"))),
              (QList<CheckedRecord>{{{2200, 28, 40}, RowCheck::Heard}}));
    EXPECT_EQ(check->ListaRighe->topLevelItem(1)->text(0), QStringLiteral("ascoltata"));
    EXPECT_EQ(main().syncRows().at(1).record.position, 2200);

    // No doubtful row is left: N says so and stays.
    QTest::keyClick(check->ListaRighe, Qt::Key_N);
    EXPECT_EQ(check->currentRow(), 1);
    EXPECT_EQ(check->lblSegno->text(), QStringLiteral("Nessuna riga dubbia da verificare."));
    // Esc closes the window.
    QTest::keyClick(check->ListaRighe, Qt::Key_Escape);
    EXPECT_FALSE(check->isVisible());
}

TEST_F(CheckWindow, TheMouseMovesTheMarkButNeverPastItsNeighbours) {
    openSeduta();
    const check::View view = check->Onda->view();
    QTest::mousePress(check->Onda, Qt::LeftButton, {},
                      QPoint(check::MsToPixel(view, 2500), check->Onda->height() / 2));
    QTest::mouseRelease(check->Onda, Qt::LeftButton, {},
                        QPoint(check::MsToPixel(view, 2500), check->Onda->height() / 2));
    EXPECT_NEAR(double(check->markMs()), 2500, 10);
    // Dragged far right, the mark stops at the next row's.
    QTest::mousePress(check->Onda, Qt::LeftButton, {},
                      QPoint(check->Onda->width() - 2, check->Onda->height() / 2));
    EXPECT_EQ(check->markMs(), 4000);
    // ↓ asks before leaving the move; dropped, the next row is chosen.
    QTest::keyClick(check->ListaRighe, Qt::Key_Down);
    ASSERT_TRUE(answer(TFormVerificaRighe::dropAnswer()));
    EXPECT_EQ(check->currentRow(), 2);
    EXPECT_EQ(check->markMs(), 4000);
    EXPECT_EQ(main().syncRows().at(1).record.position, 2000);
}

// A mark moved and not confirmed is never left without a question: ↓, N, a
// click on another row, Esc and the window's button each ask, and the answer
// confirms the move, drops it, or stays on the row with the move kept.
TEST_F(CheckWindow, AMovedMarkIsNotLeftWithoutAQuestion) {
    openSeduta();
    const QList<QByteArray> before = diskLines();
    const auto move = [&](int steps) {
        for (int i = 0; i < steps; ++i)
            QTest::keyClick(check->ListaRighe, Qt::Key_Right);
    };
    const auto clickRow = [&](int row) {
        QTreeWidgetItem* item = check->ListaRighe->topLevelItem(row);
        QTest::mouseClick(check->ListaRighe->viewport(), Qt::LeftButton, {},
                          check->ListaRighe->visualItemRect(item).center());
    };
    struct Leave {
        const char* how;
        std::function<void()> act;
    };
    const Leave leaves[] = {
        {"down", [&] { QTest::keyClick(check->ListaRighe, Qt::Key_Down); }},
        {"N", [&] { QTest::keyClick(check->ListaRighe, Qt::Key_N); }},
        {"click", [&] { clickRow(0); }},
        {"Esc", [&] { QTest::keyClick(check->ListaRighe, Qt::Key_Escape); }},
        {"Chiudi", [&] { QTest::mouseClick(check->btnChiude, Qt::LeftButton); }},
    };
    // Staying keeps the row, its move and the window, and asks in Italian.
    move(3);
    for (const Leave& leave : leaves) {
        SCOPED_TRACE(leave.how);
        leave.act();
        QMessageBox* box = check->question();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_TRUE(box->text().contains(QStringLiteral("spostato di +300 ms")))
            << box->text().toStdString();
        EXPECT_TRUE(box->text().contains(QStringLiteral("non è ancora confermato")));
        // Esc in the question stays.
        QTest::keyClick(box, Qt::Key_Escape);
        QCoreApplication::processEvents();
        EXPECT_EQ(check->question(), nullptr);
        EXPECT_TRUE(check->isVisible());
        EXPECT_EQ(check->currentRow(), 1);
        EXPECT_EQ(check->ListaRighe->currentItem(), check->ListaRighe->topLevelItem(1));
        EXPECT_EQ(check->markMs(), 2300);
        backToTheWindow();
    }
    EXPECT_EQ(diskLines(), before);

    // Confirmed from the question (Enter), then the clicked row is chosen.
    clickRow(0);
    ASSERT_NE(check->question(), nullptr);
    QTest::keyClick(check->question(), Qt::Key_Return);
    QCoreApplication::processEvents();
    backToTheWindow();
    EXPECT_EQ(check->currentRow(), 0);
    EXPECT_EQ(UnscrambleLine(diskLines()[1], kSyncFileKey), QByteArray("2300,=28,=40"));
    EXPECT_EQ(main().syncRows().at(1).check, RowCheck::Heard);

    // A row not moved is left without a word.
    QTest::keyClick(check->ListaRighe, Qt::Key_Down);
    EXPECT_EQ(check->question(), nullptr);
    EXPECT_EQ(check->currentRow(), 1);

    // Dropped on Esc: the window closes and the row stays where it was saved.
    move(2);
    QTest::keyClick(check->ListaRighe, Qt::Key_Escape);
    ASSERT_TRUE(answer(TFormVerificaRighe::dropAnswer()));
    EXPECT_FALSE(check->isVisible());
    EXPECT_EQ(UnscrambleLine(diskLines()[1], kSyncFileKey), QByteArray("2300,=28,=40"));
    EXPECT_EQ(main().syncRows().at(1).record.position, 2300);

    // The program closing the window takes a pending question with it and
    // changes nothing.
    main().ApreVerificaRighe();
    backToTheWindow();
    const QList<QByteArray> saved = diskLines();
    move(1);
    QTest::keyClick(check->ListaRighe, Qt::Key_N);
    ASSERT_NE(check->question(), nullptr);
    check->close();
    QCoreApplication::processEvents();
    EXPECT_EQ(check->question(), nullptr);
    EXPECT_FALSE(check->isVisible());
    EXPECT_EQ(diskLines(), saved);
}

// Beyond the picture, each edge names the nearest row on its side; the texts
// start below none of the marks' lines.
TEST(Waveform, TheEdgesNameTheNearestRowsBeyondThePicture) {
    WaveformView view;
    view.resize(800, 200);
    view.showRow({55800, QStringLiteral("questa riga")}, {{40000, QStringLiteral("lontana")},
                                                          {47000, QStringLiteral("vicina")},
                                                          {64500, QStringLiteral("dopo")},
                                                          {70000, QStringLiteral("più avanti")}});
    const check::MarkLabels labels = view.labels();
    EXPECT_EQ(labels.before, 1) << "◀ 0:47, not 0:40";
    EXPECT_EQ(labels.after, 2) << "1:04 ▶, not 1:10";
    EXPECT_GT(labels.beforePlace.width, 0);
    EXPECT_GT(labels.afterPlace.width, 0);
}

// A video's rows count 100-ns units: its sound is drawn on the same
// milliseconds, a nudge moves the row by whole units and the graph is asked
// to play from before the mark.
TEST_F(CheckWindow, AVideosRowsMoveInTheirOwnUnits) {
    const QString tone = path(QStringLiteral("tono.wav"));
    ASSERT_EQ(
        QProcess::execute(QStringLiteral("sox"),
                          {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"),
                           QStringLiteral("-c"), QStringLiteral("1"), tone, QStringLiteral("synth"),
                           QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440"),
                           QStringLiteral("pad"), QStringLiteral("2"), QStringLiteral("2")}),
        0);
    const QString avi = video(QStringLiteral("seduta.avi"), 50'000'000);
    QFile::remove(avi);
    ASSERT_EQ(QProcess::execute(
                  QStringLiteral("ffmpeg"),
                  {QStringLiteral("-nostdin"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                   QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                   QStringLiteral("color=c=black:s=64x48:r=5:d=5"), QStringLiteral("-i"), tone,
                   QStringLiteral("-shortest"), QStringLiteral("-c:v"), QStringLiteral("mjpeg"),
                   QStringLiteral("-c:a"), QStringLiteral("pcm_s16le"), avi}),
              0);
    writeSync(QStringLiteral("seduta.svw"),
              {"10000000,=7,=26", "20000000,=28,=40", "40000000,=44,=58"});
    ASSERT_TRUE(WriteRowChecks(path(QStringLiteral("seduta.svw")),
                               {{{20000000, 28, 40}, RowCheck::Doubtful}}));
    writePlain(QStringLiteral("seduta.doc"), "");
    fake.documentText = kCaptureDocument;
    start().ImpostaFileAttuale(avi);
    FakeWord::flushKeys(*fake.word());
    main().ApreVerificaRighe();
    check = w.FormVerificaRighe.get();
    ASSERT_TRUE(check->isVisible());
    QSignalSpy read(check, &TFormVerificaRighe::soundRead);
    ASSERT_TRUE(read.wait(20000));
    ASSERT_TRUE(check->Onda->hasPeaks()) << check->Onda->message().toStdString();
    check->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(check));

    EXPECT_EQ(check->currentRow(), 1);
    EXPECT_EQ(check->ListaRighe->topLevelItem(1)->text(1), QStringLiteral("00:00:02,000"));
    const Seen seen = look();
    ASSERT_FALSE(seen.mark.isEmpty());
    ASSERT_FALSE(seen.tone.isEmpty());
    EXPECT_LE(std::abs(seen.tone.first() - seen.mark.last()), 2);

    QTest::keyClick(check->ListaRighe, Qt::Key_Left);
    QTest::keyClick(check->ListaRighe, Qt::Key_Space);
    EXPECT_EQ(fake.video->currentPosition(), (1900 - TFormVerificaRighe::kPreRollMs) * 10000);
    QTest::keyClick(check->ListaRighe, Qt::Key_Return);
    QList<QByteArray> lines;
    LeggeListaDaMemo(lines, path(QStringLiteral("seduta.svw")));
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(UnscrambleLine(lines[1], kSyncFileKey), QByteArray("19000000,=28,=40"));
    EXPECT_EQ(UnscrambleLine(lines[0], kSyncFileKey), QByteArray("10000000,=7,=26"));
    EXPECT_EQ(UnscrambleLine(lines[2], kSyncFileKey), QByteArray("40000000,=44,=58"));
}

TEST_F(CheckWindow, ARecordingThatCannotBeDecodedIsSaidInItalian) {
    openSeduta(false);
    EXPECT_FALSE(check->Onda->hasPeaks());
    EXPECT_TRUE(check->Onda->message().startsWith(
        QStringLiteral("Impossibile disegnare il suono della registrazione.")))
        << check->Onda->message().toStdString();
    // The rows can still be checked by ear.
    QTest::keyClick(check->ListaRighe, Qt::Key_Return);
    EXPECT_EQ(ReadRowChecks(path(QStringLiteral("seduta.saw"))),
              (QList<CheckedRecord>{{{2000, 28, 40}, RowCheck::Heard}}));
}

// The picture holds three seconds either side of the mark, and widens to
// show the neighbours' marks that lie within reach.
TEST(Waveform, TheViewWidensToTheNeighboursWithinReach) {
    WaveformView view;
    view.resize(800, 200);
    struct Case {
        std::vector<int64_t> neighbours;
        int64_t fromMs, spanMs;
    };
    const Case cases[] = {
        {{}, 7000, 6000},
        {{9000, 11000}, 7000, 6000},
        {{5000, 16000}, 4500, 12000},
        {{1000, 12000, 18500}, 7000, 6000}, // beyond reach: told at the edges
    };
    for (const Case& c : cases) {
        std::vector<WaveformView::Mark> marks;
        for (int64_t ms : c.neighbours)
            marks.push_back({ms, QStringLiteral("riga")});
        view.showRow({10000, QStringLiteral("questa riga")}, marks);
        EXPECT_EQ(view.view().fromMs, c.fromMs) << c.neighbours.size();
        EXPECT_EQ(view.view().spanMs, c.spanMs) << c.neighbours.size();
    }
}

// The disk fills up: a confirm changes nothing on disk or in the rows, the
// mark stays moved, and the user is told once, in Italian, why; with room
// again the same Enter confirms.
TEST_F(CheckWindow, AConfirmOnAFullDiskChangesNothingAndIsToldOnce) {
    testsupport::TmpfsMount tmpfs;
    if (const std::string why = tmpfs.mount(dir.path(), 2 * 1024 * 1024); !why.empty())
        GTEST_SKIP() << why;
    openSeduta();
    const QString saw = path(QStringLiteral("seduta.saw"));
    auto bytes = [](const QString& name) {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    };
    const QByteArray sync = bytes(saw), checks = bytes(RowChecksName(saw));
    for (int i = 0; i < 3; ++i)
        QTest::keyClick(check->ListaRighe, Qt::Key_Right);
    ASSERT_TRUE(testsupport::FillLeaving(dir.path(), 0));
    const size_t shown = fake.dialogs.messages.size();
    QTest::keyClick(check->ListaRighe, Qt::Key_Return);
    ASSERT_EQ(fake.dialogs.messages.size(), shown + 1);
    EXPECT_TRUE(fake.dialogs.messages.back().text.contains(QStringLiteral("il disco è pieno")))
        << qPrintable(fake.dialogs.messages.back().text);
    EXPECT_EQ(bytes(saw), sync);
    EXPECT_EQ(bytes(RowChecksName(saw)), checks);
    EXPECT_EQ(main().syncRows().at(1).record.position, 2000);
    EXPECT_EQ(main().syncRows().at(1).check, RowCheck::Doubtful);
    EXPECT_EQ(check->markMs(), 2300);

    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("filler"))));
    QTest::keyClick(check->ListaRighe, Qt::Key_Return);
    EXPECT_EQ(fake.dialogs.messages.size(), shown + 1);
    EXPECT_EQ(ReadSyncFile(saw).records.at(1), (SyncRecord{2300, 28, 40}));
    EXPECT_EQ(ReadRowChecks(saw), (QList<CheckedRecord>{{{2300, 28, 40}, RowCheck::Heard}}));
}
