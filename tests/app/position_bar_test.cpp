// The position bar driven as a user drives it: every way of moving it must give
// the bar back to the position clock, so the counters follow playback again and
// the next capture records the playing position.

#include "AppFixture.h"
#include "codec/Records.h"
#include "widgets/LedNumber.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/QTest>

#include <functional>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

// Fixture that opens a 600,000 ms recording with a 40-line transcript and drives the position bar
// using real mouse, wheel, key and context-menu events.
class PositionBarMoves : public AppFixture {
protected:
    // Set by open() to the single word processor instance linked to the transcript; the captures
    // in the tests are read back through it.
    WordState* word = nullptr;

    TfrmMain& open() {
        audio(QStringLiteral("seduta.mp3"), {600000, 44100, 128, true});
        writePlain(QStringLiteral("seduta.doc"), "");
        QStringList lines;
        for (int i = 0; i < 40; ++i)
            lines << QStringLiteral("riga numero %1 del verbale").arg(i);
        // Forty lines give the transcript cursor room to move as the captures advance it.
        fake.documentText = lines.join(QLatin1Char('\n'));
        TfrmMain& m = start();
        m.ImpostaFileAttuale(path(QStringLiteral("seduta.mp3")));
        word = fake.word();
        // This runs the commands queued during the open, so later flushes only run what each
        // capture queued.
        FakeWord::flushKeys(*word);
        return m;
    }
    QScrollBar* bar() { return main().view().SliderPosition; }
    int counters() {
        TfrmMain& m = main();
        // Converts the LEDs back to milliseconds: 0 h, 0 min, 31 s and 0 ms gives 31,000, which
        // can be compared with the bar's value directly.
        return ((m.view().VrNumTraHH->value() * 60 + m.view().VrNumTraMM->value()) * 60 +
                m.view().VrNumTraSS->value()) *
                   1000 +
               m.view().VrNumTraFS->value();
    }
    // Builds a slider style option that mirrors the bar's current state, so the style returns
    // where the thumb or trough actually is and clicks land on them under any style.
    QRect part(QStyle::SubControl control) {
        QStyleOptionSlider opt;
        opt.initFrom(bar());
        opt.subControls = QStyle::SC_All;
        opt.orientation = Qt::Horizontal;
        opt.state |= QStyle::State_Horizontal;
        opt.minimum = bar()->minimum();
        opt.maximum = bar()->maximum();
        opt.sliderPosition = bar()->sliderPosition();
        opt.sliderValue = bar()->value();
        opt.singleStep = bar()->singleStep();
        opt.pageStep = bar()->pageStep();
        return bar()->style()->subControlRect(QStyle::CC_ScrollBar, &opt, control, bar());
    }
    void wheel(int angle) {
        const QPointF at = bar()->rect().center();
        // An angle of ±120 is one wheel notch; the event is sent straight to the bar's centre,
        // with no buttons or modifiers.
        QWheelEvent event(at, bar()->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar(), &event);
    }
    // Opens the bar's own context menu and clicks the entry `entry` (or
    // presses Escape when it is empty); the audio plays on while it is open.
    void contextCommand(int entry) {
        // sendEvent below blocks while the menu runs its own loop, so this zero-delay timer fires
        // inside that loop, once the menu has become the active popup.
        QTimer::singleShot(0, [this, entry] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            // Advancing while the menu is open checks that a move chosen after the clock has
            // already moved the bar is still followed.
            fake.audio->advance(700); // the clock moves the bar under the open menu
            if (entry < 0) {
                QTest::keyClick(menu, Qt::Key_Escape);
                return;
            }
            // Separators are skipped, so `entry` counts only real entries.
            QList<QAction*> entries;
            for (QAction* a : menu->actions())
                if (!a->isSeparator())
                    entries << a;
            ASSERT_LT(entry, entries.size());
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(entries.at(entry)).center());
        });
        const QPoint at = bar()->rect().center() + QPoint(30, 0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, bar()->mapToGlobal(at));
        QApplication::sendEvent(bar(), &event);
    }
    QByteArray lastRow() {
        QList<QByteArray> lines;
        LeggeListaDaMemo(lines, main().WS.SyncFilePath);
        // Unscrambles the last row of the sync file with the sync key; it gives an empty array
        // when the file has no lines.
        return lines.isEmpty() ? QByteArray() : UnscrambleLine(lines.last(), kSyncFileKey);
    }
};

} // namespace

TEST_F(PositionBarMoves, EveryMoveGivesTheBarBackToPlayback) {
    TfrmMain& m = open();
    m.btnPlayClick();
    fake.audio->advance(30000);
    // The bar follows playback before any move, so each move starts from a known playing position.
    ASSERT_EQ(bar()->value(), 30000);

    struct Move {
        const char* name;
        std::function<void()> act;
    };
    const Move moves[] = {
        {"wheel down", [&] { wheel(-120); }},
        {"wheel up", [&] { wheel(120); }},
        {"drag the thumb",
         [&] {
             const QPoint from = part(QStyle::SC_ScrollBarSlider).center();
             QTest::mousePress(bar(), Qt::LeftButton, {}, from);
             QTest::mouseMove(bar(), from + QPoint(20, 0));
             QTest::mouseMove(bar(), from + QPoint(40, 0));
             QTest::mouseRelease(bar(), Qt::LeftButton, {}, from + QPoint(40, 0));
         }},
        {"click in the trough",
         [&] {
             const QRect trough = part(QStyle::SC_ScrollBarAddPage);
             QTest::mouseClick(bar(), Qt::LeftButton, {}, trough.center());
         }},
        {"middle click",
         [&] {
             QTest::mouseClick(bar(), Qt::MiddleButton, {}, {20, 5});
         }},
        {"menu: scroll here", [&] { contextCommand(0); }},
        {"menu: left edge", [&] { contextCommand(1); }},
        {"menu: page right", [&] { contextCommand(4); }},
        {"menu: scroll right", [&] { contextCommand(6); }},
        {"menu: escape", [&] { contextCommand(-1); }},
        {"key right", [&] { QTest::keyClick(bar(), Qt::Key_Right); }},
        {"key page down", [&] { QTest::keyClick(bar(), Qt::Key_PageDown); }},
        {"key home", [&] { QTest::keyClick(bar(), Qt::Key_Home); }},
    };
    for (const Move& move : moves) {
        SCOPED_TRACE(move.name);
        move.act();
        // Wherever the bar went, playback went there too, and plays on from it.
        EXPECT_FALSE(m.WS.SliderTracking);
        EXPECT_EQ(fake.audio->position(), bar()->value());
        // One second of play after the move: the bar, the LEDs and a fresh capture must all agree
        // on the new position.
        fake.audio->advance(1000);
        const int playing = static_cast<int>(fake.audio->position());
        EXPECT_EQ(bar()->value(), playing);
        EXPECT_EQ(counters(), playing);
        m.BtnSincClick();
        // Runs what the capture queued before the last row of the sync file is read back.
        FakeWord::flushKeys(*word);
        const auto row = ParseSyncRecord(lastRow());
        ASSERT_TRUE(row);
        EXPECT_EQ(row->position, playing);
    }
}

TEST_F(PositionBarMoves, OpeningAFileEndsAMoveLeftOpen) {
    TfrmMain& m = open();
    m.btnPlayClick();
    const QPoint from = part(QStyle::SC_ScrollBarSlider).center();
    QTest::mousePress(bar(), Qt::LeftButton, {}, from);
    QTest::mouseMove(bar(), from + QPoint(30, 0));
    // The button is held after a drag, so tracking is still on when the file is reopened.
    ASSERT_TRUE(m.WS.SliderTracking);

    // Reopening the same file has to end the move left open, or the clock would stay detached from
    // the bar.
    m.ImpostaFileAttuale(path(QStringLiteral("seduta.mp3")));
    m.btnPlayClick();
    fake.audio->advance(8000);
    EXPECT_EQ(bar()->value(), 8000);
    EXPECT_EQ(counters(), 8000);
    // This only lets the mouse button go; the checks above have already passed while it was still
    // held.
    QTest::mouseRelease(bar(), Qt::LeftButton, {}, from + QPoint(30, 0));
}
