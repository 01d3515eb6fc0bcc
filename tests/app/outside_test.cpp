// Requests from outside the bar (command line, a second start, a drop, a
// signal): files open as from the open dialog and the bar ends as with "Esce",
// but never under an open dialog.

#include "AppFixture.h"

#include <QDialog>
#include <QTimer>
#include <QtTest/QTest>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {
class Outside : public AppFixture {};
} // namespace

TEST_F(Outside, HandedFilesOpenOnceNoDialogIsOpen) {
    TfrmMain& m = start();
    const QString first = audio(QStringLiteral("prima.mp3"));
    const QString second = audio(QStringLiteral("seconda.mp3"));
    m.OpenFromOutside({first, second});
    ASSERT_TRUE(QTest::qWaitFor([&] { return m.WS.CurrentMediaPath == first; }, 5000));
    EXPECT_EQ(m.WS.MediaFiles.size(), 2);
    EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.texts().join('|').toStdString();

    // A dialog is open (a handler waits for it): the file waits too.
    QDialog dialog(&m);
    dialog.setModal(true);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    m.OpenFromOutside({second});
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(m.WS.CurrentMediaPath, first);
    dialog.close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return m.WS.CurrentMediaPath == second; }, 5000));

    // Nothing handed over: the bar only comes forward.
    m.OpenFromOutside({});
    QCoreApplication::processEvents();
    EXPECT_EQ(m.WS.CurrentMediaPath, second);
}

// Ended from outside (a signal) while a handler waits for its dialog: the
// dialog is dismissed and its handler returns first; then the bar ends as
// with "Esce": the word processor quits, the player and the keys are let go.
TEST_F(Outside, EndedWhileADialogIsOpenEndsAsExitDoes) {
    TfrmMain& m = start();
    m.show();
    const QString media = audio(QStringLiteral("seduta.mp3"), {600000, 44100, 128, true});
    writePlain(QStringLiteral("seduta.doc"), "");
    m.ImpostaFileAttuale(media);
    WordState* word = fake.word();
    ASSERT_NE(word, nullptr);
    ASSERT_NE(fake.hotKeys, nullptr);

    bool exitedUnderTheDialog = false;
    fake.dialogs.onModal = [&](QDialog* dialog) {
        QTimer::singleShot(0, &m, [&m] { m.EndFromOutside(); });
        // Should nothing dismiss it, the test still ends.
        QTimer::singleShot(5000, dialog, [dialog] { dialog->reject(); });
        const int result = dialog->exec();
        exitedUnderTheDialog = word->quit || !m.isVisible();
        return result;
    };
    m.Guard([&m] { m.mnuImpostazioniClick(); });
    EXPECT_FALSE(exitedUnderTheDialog);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m.isVisible(); }, 5000));
    EXPECT_TRUE(word->quit);
    EXPECT_EQ(m.WordApp, nullptr);
    EXPECT_EQ(fake.audio, nullptr);
    EXPECT_EQ(fake.hotKeys, nullptr);

    // A second request finds the bar closed and does nothing more.
    m.EndFromOutside();
    QCoreApplication::processEvents();
    EXPECT_FALSE(m.isVisible());
}
