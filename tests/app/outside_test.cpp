// Recordings handed to the bar from outside (command line, a second start, a
// drop): they open as from the open dialog, but never under an open dialog.

#include "AppFixture.h"

#include <QDialog>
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
