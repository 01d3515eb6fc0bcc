// The video window's picture menu, on fakes.

#include "AppFixture.h"
#include "widgets/ColumnListBox.h"
#include "widgets/VideoDisplay.h"
#include "windows/UnitVideoInterventi.h"

#include <QAction>
#include <QCoreApplication>
#include <QFrame>
#include <QMenu>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

// Fixture for the video-window tests: openVideo gives a shown video window, and checked reads
// which picture-menu entry is ticked.
class VideoWindow : public AppFixture {
protected:
    // Sets a video made by the fixture as the main window's current file, then returns the video
    // window held in w.
    TfrmVideoInterventi& openVideo() {
        const QString avi = video("film.avi", 100'000'000);
        TfrmMain& m = start();
        m.ImpostaFileAttuale(avi);
        return *w.frmVideoInterventi;
    }
    // Gives the text of the first checked action in the popup menu, or an empty string when none
    // is checked.
    QString checked() {
        for (QAction* a : w.frmVideoInterventi->PopupMenuVideo->actions()) {
            if (a->isChecked())
                return a->text();
        }
        return {};
    }
};

} // namespace

TEST_F(VideoWindow, MenuInOrderWithTheWholePictureAtFirstActivation) {
    TfrmVideoInterventi& v = openVideo();
    QStringList entries;
    // Separators become "-" so the expected list also pins where the separator sits.
    for (QAction* a : v.PopupMenuVideo->actions())
        entries << (a->isSeparator() ? QStringLiteral("-") : a->text());
    EXPECT_EQ(entries,
              (QStringList{"STRETCHED", "LETTER BOX", "CROP", "-", "Tutto Schermo", "Chiude"}));
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(checked(), QStringLiteral("LETTER BOX"));
    EXPECT_EQ(v.DSVideoWindowEx1->aspectRatio(), TRatioModes::rmLetterBox);
    EXPECT_EQ(v.DSVideoWindowEx1->popupMenu(), v.PopupMenuVideo);
    // While the video window shows, the main menu's entry for it is disabled; the next test sees
    // it enabled again after closing.
    EXPECT_FALSE(main().view().mnuVisScalettaInterventi->isEnabled());
}

TEST_F(VideoWindow, AspectChoiceOutlivesClosingAndClosingLeavesPlaybackOn) {
    TfrmVideoInterventi& v = openVideo();
    // Playback starts before closing so the test can check that closing leaves the graph running.
    main().btnPlayClick();
    v.pmnCrop->trigger();
    EXPECT_EQ(v.DSVideoWindowEx1->aspectRatio(), TRatioModes::rmCrop);
    EXPECT_EQ(checked(), QStringLiteral("CROP"));

    v.pmnClose->trigger();
    EXPECT_FALSE(v.isVisible());
    EXPECT_TRUE(main().view().mnuVisScalettaInterventi->isEnabled());
    // at() throws if no app bar was recorded for this window.
    EXPECT_TRUE(fake.appBars.at(&v)->hide);
    EXPECT_EQ(fake.video->state(), GraphState::Running);

    main().view().mnuVisScalettaInterventi->trigger();
    EXPECT_TRUE(v.isVisible());
    EXPECT_EQ(checked(), QStringLiteral("CROP"));
    v.pmnStretched->trigger();
    EXPECT_EQ(v.DSVideoWindowEx1->aspectRatio(), TRatioModes::rmStretched);
}

TEST_F(VideoWindow, FullScreenEntersAndLeaves) {
    TfrmVideoInterventi& v = openVideo();
    v.pmnFullScreen->trigger();
    EXPECT_TRUE(v.DSVideoWindowEx1->fullScreen());
    v.pmnFullScreen->trigger();
    EXPECT_FALSE(v.DSVideoWindowEx1->fullScreen());
    // Full screen is entered a third time so that close() is checked for leaving it.
    v.pmnFullScreen->trigger();
    v.close(); // closing brings the picture back first
    EXPECT_FALSE(v.DSVideoWindowEx1->fullScreen());
}

TEST_F(VideoWindow, TheListKeepsItsHeightAndThePictureTakesTheRest) {
    TfrmVideoInterventi& v = openVideo();
    // At each height the list stays 358 high; QRect::bottom() is top + height - 1, so height - 1
    // means the panel reaches the window's last row.
    for (const int height : {720, 637, 500}) {
        v.resize(292, height);
        v.show();
        // Lets the layout apply the resize before the geometry is read.
        QCoreApplication::processEvents();
        EXPECT_EQ(v.ListBoxInterventi->height(), 358) << height;
        EXPECT_EQ(v.PanelVideo->geometry().bottom(), height - 1) << height;
        EXPECT_GE(v.PanelVideo->geometry().top(), 358) << height;
    }
}
