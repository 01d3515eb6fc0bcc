// The automatic synchronisation from the bar, on fakes with a real recording
// spoken by espeak-ng: a sync cancelled (or failed) leaves the caret and the
// playback where the user had them, and one that finishes leaves the
// playback where it was.

#include "AppFixture.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QProgressDialog>
#include <QSlider>
#include <QTimer>

#include <functional>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

class AutoSync : public AppFixture {
protected:
    WordState* word = nullptr;

    // "seduta.wav", the capture document's lines spoken; the bar paused at
    // 1500 ms with the caret on "seconda riga" (28).
    TfrmMain& openSpoken() {
        const QString wav = audio(QStringLiteral("seduta.wav"), {600000, 22050, 256, true});
        QFile::remove(wav);
        EXPECT_EQ(QProcess::execute(QStringLiteral("espeak-ng"),
                                    {QStringLiteral("-v"), QStringLiteral("it"),
                                     QStringLiteral("-w"), wav,
                                     QStringLiteral("Titolo. Prima riga di testo. Seconda riga. "
                                                    "Terza riga qui.")}),
                  0);
        writePlain(QStringLiteral("seduta.doc"), "");
        fake.documentText = kCaptureDocument;
        TfrmMain& m = w.frmMain ? main() : start();
        m.ImpostaFileAttuale(wav);
        word = fake.word();
        FakeWord::flushKeys(*word);
        m.btnPlayClick();
        fake.audio->advance(1500);
        m.btnPauseClick();
        word->selStart = word->selEnd = 28;
        return m;
    }

    // Runs the menu entry with the word processor answering every command;
    // `cancelWhen` looks at the progress window's text at each of its turns
    // and cancels it when true. Whether it was cancelled.
    bool runSync(const std::function<bool(const QString&)>& cancelWhen = {}) {
        bool cancelled = false;
        QTimer office;
        QObject::connect(&office, &QTimer::timeout, [&] {
            FakeWord::flushKeys(*word);
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* progress = qobject_cast<QProgressDialog*>(w);
                if (progress && progress->isVisible() && cancelWhen &&
                    cancelWhen(progress->labelText())) {
                    progress->cancel();
                    cancelled = true;
                }
            }
        });
        office.start(0);
        emit main().view().PopupMenu->aboutToShow();
        EXPECT_TRUE(main().view().mnuSincronizzazioneAutomatica->isEnabled());
        main().view().mnuSincronizzazioneAutomatica->trigger();
        office.stop();
        FakeWord::flushKeys(*word);
        return cancelled;
    }

    void expectCancelledLeavesAllAsItWas(const std::function<bool(const QString&)>& cancelWhen);
};

} // namespace

// Cancelled at any moment, nothing is left changed: the caret, the playback,
// the rows and the file are as before, and the next "Sincronizza" takes the
// line the caret was on.
void AutoSync::expectCancelledLeavesAllAsItWas(
    const std::function<bool(const QString&)>& cancelWhen) {
    TfrmMain& m = openSpoken();
    ASSERT_TRUE(runSync(cancelWhen));
    EXPECT_EQ(word->selStart, 28);
    EXPECT_EQ(word->selEnd, 28);
    EXPECT_TRUE(word->highlights.empty());
    EXPECT_TRUE(m.syncRows().isEmpty());
    EXPECT_FALSE(QFile::exists(m.WS.SyncFilePath));
    EXPECT_EQ(fake.audio->position(), 1500);
    EXPECT_EQ(m.view().SliderPosition->value(), 1500);
    EXPECT_TRUE(fake.dialogs.messages.empty()) << fake.dialogs.texts().join('|').toStdString();

    m.BtnSincClick();
    FakeWord::flushKeys(*word);
    ASSERT_EQ(m.syncRows().size(), 1);
    EXPECT_EQ(m.syncRows().at(0).record.start, 28);
    EXPECT_EQ(m.syncRows().at(0).record.end, 40);
}

TEST_F(AutoSync, CancelledWhileTheDocumentIsReadItLeavesAllAsItWas) {
    expectCancelledLeavesAllAsItWas(
        [](const QString& t) { return t.endsWith(QStringLiteral("documento: 2")); });
}

TEST_F(AutoSync, CancelledWhileTheLinesAreAlignedItLeavesAllAsItWas) {
    expectCancelledLeavesAllAsItWas(
        [](const QString& t) { return t.startsWith(QStringLiteral("Allineamento")); });
}

TEST_F(AutoSync, AFinishedSyncLeavesThePlaybackWhereItWas) {
    TfrmMain& m = openSpoken();
    EXPECT_FALSE(runSync());
    // Every line with text became a row, highlighted.
    ASSERT_EQ(m.syncRows().size(), 4) << fake.dialogs.texts().join('|').toStdString();
    EXPECT_EQ(word->highlights.size(), 4u);
    EXPECT_TRUE(QFile::exists(m.WS.SyncFilePath));
    EXPECT_EQ(fake.audio->position(), 1500);
    EXPECT_EQ(m.view().SliderPosition->value(), 1500);
}
