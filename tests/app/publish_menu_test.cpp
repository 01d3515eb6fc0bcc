// The bar's "Pubblica Seduta…" entry: the player and the word processor are
// fakes, the recording a real one (spoken by espeak-ng) that the aligner
// decodes to place the words.

#include "AppFixture.h"

#include <QDir>
#include <QMenu>
#include <QProcess>
#include <QtTest/QTest>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

// "Buongiorno a tutti." 0..19, "Si apre la seduta." 20..38, "Grazie, Presidente." 39..58.
const QString kDocument =
    QStringLiteral("Buongiorno a tutti.\nSi apre la seduta.\nGrazie, Presidente.");

// Each test calls open() first. It writes a real recording, an empty .doc, a .fii whose first line
// is the page title, and a .saw sync file. Then it opens the recording on the main window, so the
// publish entry has rows, text and audio to work from.
class PublishMenu : public AppFixture {
protected:
    void open() {
        // The file is declared through the fixture first. espeak-ng then writes spoken Italian of
        // kDocument to the same path, so the aligner decodes real speech rather than silence.
        audio(QStringLiteral("seduta.wav"), {6000, 22050, 256, true});
        QProcess espeak;
        espeak.start(QStringLiteral("espeak-ng"),
                     {QStringLiteral("-v"), QStringLiteral("it"), QStringLiteral("-w"),
                      path(QStringLiteral("seduta.wav")), kDocument});
        // waitForFinished returns false if the program cannot start or runs past 30 s. The ASSERT
        // then ends open() early, and the test stops there.
        ASSERT_TRUE(espeak.waitForFinished(30000)) << "espeak-ng is missing: run scripts/deps.sh";
        ASSERT_EQ(espeak.exitCode(), 0);
        writePlain(QStringLiteral("seduta.doc"), "");
        writePlain(QStringLiteral("seduta.fii"), "Seduta di prova\r\n");
        // Each row is time, start, end. The spans match kDocument's three lines; for example, the
        // row at 1400 covers characters 20..38, "Si apre la seduta.".
        writeSync(QStringLiteral("seduta.saw"), {"100,=0,=19", "1400,=20,=38", "2700,=39,=58"});
        fake.documentText = kDocument;
        TfrmMain& m = start();
        m.ImpostaFileAttuale(path(QStringLiteral("seduta.wav")));
        FakeWord::flushKeys(*fake.word());
    }

    // The entry's enabled state is read before the click, because the click closes the menu. The
    // menu is closed by hand only when the click left it open. Callers assert the returned value
    // so that a disabled entry fails the test instead of silently doing nothing.
    bool clickPublish() {
        QMenu* menu = main().view().PopupMenu;
        menu->popup(QPoint(10, 10));
        EXPECT_TRUE(QTest::qWaitForWindowExposed(menu));
        QAction* entry = main().view().mnuPubblicaSeduta;
        const bool enabled = entry->isEnabled();
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(entry).center());
        if (menu->isVisible())
            menu->close();
        return enabled;
    }

    // Returns an empty string when the file cannot be opened, so a missing page makes the contains
    // checks fail instead of aborting the test.
    QString read(const QString& name) {
        QFile f(path(name));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

} // namespace

TEST_F(PublishMenu, PublishesTheChosenFolderCopyingOrLinkingTheRecording) {
    open();
    EXPECT_EQ(main().view().mnuPubblicaSeduta->text(), QStringLiteral("Pubblica Seduta\u2026"));
    // The folder answer is paired with choice 0, which copies the recording into the folder, as
    // the src and exists checks below show.
    fake.dialogs.saveAnswers.push_back(SaveChoice{path(QStringLiteral("pagina")), 0});
    ASSERT_TRUE(clickPublish());
    ASSERT_EQ(fake.dialogs.saveDialogs.size(), 1u);
    // The second field of the recorded save dialog is the proposed path, built from the
    // recording's base name "seduta" followed by " - pagina".
    EXPECT_EQ(fake.dialogs.saveDialogs[0].at(1), path(QStringLiteral("seduta - pagina")));
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_TRUE(fake.dialogs.messages[0].text.startsWith(
        QStringLiteral("Seduta pubblicata nella cartella\r")))
        << fake.dialogs.texts().join('|').toStdString();
    // Three rows, and 3 + 4 + 2 = 9 words: "Buongiorno a tutti", "Si apre la seduta", "Grazie
    // Presidente". This matches the nine data-m attributes checked below.
    EXPECT_TRUE(fake.dialogs.messages[0].text.contains(QStringLiteral("3 righe, 9 parole")))
        << fake.dialogs.texts().join('|').toStdString();
    const QString html = read(QStringLiteral("pagina/index.html"));
    EXPECT_TRUE(html.contains(QStringLiteral("<title>Seduta di prova</title>")));
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"seduta.wav\"")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("pagina/seduta.wav"))));
    EXPECT_EQ(html.count(QStringLiteral("data-m=")), 9);

    // The second entry links the recording where it is; the earlier
    // publication is replaced.
    fake.dialogs.messages.clear();
    // Choice 1 publishes into the same folder again, this time pointing the page at the recording
    // in its own place.
    fake.dialogs.saveAnswers.push_back(SaveChoice{path(QStringLiteral("pagina")), 1});
    ASSERT_TRUE(clickPublish());
    EXPECT_TRUE(read(QStringLiteral("pagina/index.html"))
                    .contains(QStringLiteral("src=\"../seduta.wav\"")));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("pagina/seduta.wav"))));
}

TEST_F(PublishMenu, ARowBeyondTheTextIsReportedAndNothingWritten) {
    open();
    // The second row now ends at 70, past the 58 characters of kDocument. Publishing must name row
    // 2 and stop before creating anything.
    writeSync(QStringLiteral("seduta.saw"), {"100,=0,=19", "1400,=20,=70"});
    fake.dialogs.saveAnswers.push_back(SaveChoice{path(QStringLiteral("pagina")), 0});
    ASSERT_TRUE(clickPublish());
    ASSERT_EQ(fake.dialogs.messages.size(), 1u);
    EXPECT_TRUE(fake.dialogs.messages[0].text.contains(QStringLiteral("la riga 2 va oltre")))
        << fake.dialogs.texts().join('|').toStdString();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("pagina"))));
    // Lists every directory, hidden ones included, so a leftover half-written or temporary folder
    // would also fail the test.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());
}
