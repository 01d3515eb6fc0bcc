// The sound gauge on the bar, driven on fakes: its set-up, the double click
// that changes the mode, and one frame in each mode.

#include "AppFixture.h"
#include "widgets/LedNumber.h"
#include "widgets/PaintBox.h"

#include <QTest>
#include <gtest/gtest.h>

using namespace verbalux;
using namespace verbalux::fakes;

namespace {

class Gauge : public AppFixture {
protected:
    static QRgb At(const TfrmMain& m, int x, int y) {
        return m.view().GaugePaintBox->surface().pixel(x, y);
    }
    static bool ShowsBackground(const TfrmMain& m) {
        return m.view().GaugePaintBox->surface() == m.WS.BackgroundImage;
    }
};

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);

// Every unit at full negative scale.
QByteArray LoudSamples() {
    QByteArray data;
    for (int i = 0; i < 1024; ++i)
        data.append(char(0x00)).append(char(0x80));
    return data;
}

TBandOut FullBands() {
    TBandOut bands;
    bands.fill(24);
    return bands;
}

} // namespace

TEST_F(Gauge, StartUpCreatesTheScopesAtTheDesignSizeAndShowsTheEmptyGauge) {
    TfrmMain& m = start();
    ASSERT_TRUE(m.OcilloScope && m.CircleScope);
    EXPECT_EQ(m.OcilloScope->picture().size(), QSize(91, 24));
    EXPECT_EQ(m.CircleScope->picture().size(), QSize(91, 24));
    EXPECT_EQ(m.OcilloScope->amplitude(), 80);
    EXPECT_EQ(m.CircleScope->amplitude(), 80);
    EXPECT_EQ(m.CircleScope->offset(), 5);
    // The paint box takes the pictures' size.
    EXPECT_EQ(m.view().GaugePaintBox->size(), QSize(102, 25));
    EXPECT_EQ(m.WS.FrameImage.size(), QSize(102, 25));
    EXPECT_TRUE(ShowsBackground(m));
    EXPECT_EQ(m.WS.VisMode, 0);
    EXPECT_EQ(m.WS.BandPeaks, (std::array<float, 25>{}));
    EXPECT_EQ(m.WS.BandPeakAges, (std::array<int32_t, 25>{}));
}

TEST_F(Gauge, DoubleClickPaintsTheBackgroundThenCyclesTheModes) {
    TfrmMain& m = start();
    fake.audio->samples = LoudSamples();
    for (int expected : {1, 2, 0, 1}) {
        m.DrawGauge(FullBands());
        ASSERT_FALSE(ShowsBackground(m)) << "mode " << m.WS.VisMode;
        QTest::mouseDClick(m.view().GaugePaintBox, Qt::LeftButton);
        EXPECT_TRUE(ShowsBackground(m));
        EXPECT_EQ(m.WS.VisMode, expected);
    }
    EXPECT_TRUE(fake.dialogs.messages.empty());
}

TEST_F(Gauge, OscilloscopeDrawsOnlyItsOwnPictureAtTheOrigin) {
    TfrmMain& m = start();
    m.DrawGauge(FullBands()); // silence: a flat line on row 12
    for (int x = 0; x < 91; ++x) {
        EXPECT_EQ(At(m, x, 12), kWhite) << x;
        EXPECT_EQ(At(m, x, 11), kBlack) << x;
    }
    // Beyond the 91 x 24 picture the background stays: its dotted bottom row.
    EXPECT_EQ(At(m, 95, 12), kBlack);
    EXPECT_EQ(At(m, 0, 24), kBlue);
    EXPECT_EQ(At(m, 96, 24), kBlue);
    // The scopes leave the peaks alone.
    EXPECT_EQ(m.WS.BandPeaks, (std::array<float, 25>{}));
}

TEST_F(Gauge, CircleScopeCentresOnFiftyTwelve) {
    TfrmMain& m = start();
    m.WS.VisMode = 1;
    m.DrawGauge(FullBands());
    EXPECT_EQ(At(m, 50, 17), kWhite);
    EXPECT_EQ(At(m, 50, 12), kBlack);
    EXPECT_EQ(At(m, 0, 0), kBlack); // the picture's clear covers the dotted column
    EXPECT_EQ(m.WS.BandPeaks, (std::array<float, 25>{}));
}

TEST_F(Gauge, SpectrumComposesOnTheFramePictureAndKeepsThePeaks) {
    TfrmMain& m = start();
    m.WS.VisMode = 2;
    TBandOut bands{};
    bands[0] = 24;
    m.DrawGauge(bands);
    EXPECT_EQ(m.view().GaugePaintBox->surface(), m.WS.FrameImage);
    EXPECT_EQ(At(m, 2, 0), m.WS.BarImage.pixel(0, 0));
    EXPECT_FLOAT_EQ(m.WS.BandPeaks[0], 24.01f);
    // The empty gauge shown on a stop does not reset the peaks.
    m.ShowBackground();
    bands[0] = 0;
    m.DrawGauge(bands);
    EXPECT_EQ(At(m, 2, 0), qRgb(192, 192, 192));
    EXPECT_EQ(m.WS.BandPeakAges[0], 1);
}

TEST_F(Gauge, PlayingAudioDrawsEachSpectrumEventWhileShownAndStoppingEmptiesTheGauge) {
    const QString mp3 = audio("s.mp3");
    TfrmMain& m = start();
    m.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m));
    m.ImpostaFileAttuale(mp3);
    m.btnPlayClick();
    fake.audio->advance(25, FullBands());
    EXPECT_EQ(At(m, 40, 12), kWhite); // the silent oscilloscope trace
    m.btnPauseClick();
    EXPECT_TRUE(ShowsBackground(m));

    m.WS.VisMode = 2;
    m.btnPauseClick(); // resumes
    fake.audio->advance(25, FullBands());
    EXPECT_EQ(m.view().GaugePaintBox->surface(), m.WS.FrameImage);
    m.btnStopClick();
    EXPECT_TRUE(ShowsBackground(m));
    EXPECT_FLOAT_EQ(m.WS.BandPeaks[24], 24.01f);

    // Out of sight nothing is drawn; the counters go on.
    m.hide();
    m.btnPlayClick();
    fake.audio->advance(50, FullBands());
    EXPECT_TRUE(ShowsBackground(m));
    EXPECT_EQ(m.view().VrNumTraFS->value(), 50);
}
