// The gauge's pictures, its line rules, the two scopes and the spectrum bars,
// checked pixel by pixel on pictures (no screen).

#include "vis/Canvas.h"
#include "vis/Gauge.h"
#include "vis/circle_vis.h"
#include "vis/osc_vis.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

using namespace verbalux;

namespace {

const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kSilver = qRgb(192, 192, 192);

// The pictures are Format_RGB32: every pixel reads back with full alpha.
QRgb At(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}

std::set<std::pair<int, int>> PixelsOf(const QImage& image, QRgb color) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (At(image, x, y) == color)
                out.insert({x, y});
    return out;
}

// Sample data of 512 units, all silent except those given.
QByteArray Samples(const std::vector<std::pair<int, std::pair<int16_t, int16_t>>>& units = {}) {
    QByteArray data(2048, '\0');
    for (const auto& [index, ab] : units) {
        const auto a = static_cast<uint16_t>(ab.first);
        const auto b = static_cast<uint16_t>(ab.second);
        data[index * 4 + 0] = char(a & 0xFF);
        data[index * 4 + 1] = char(a >> 8);
        data[index * 4 + 2] = char(b & 0xFF);
        data[index * 4 + 3] = char(b >> 8);
    }
    return data;
}

} // namespace

TEST(GaugePictures, BackgroundIsBlackWithDottedBlueLeftColumnAndBottomRow) {
    const QImage bg = MakeGaugeBackground();
    ASSERT_EQ(bg.size(), QSize(102, 25));
    // The dotted pen: three pixels on, three off, from each line's start.
    const std::set<int> columnOn = {0, 1, 2, 6, 7, 8, 12, 13, 14, 18, 19, 20, 24};
    for (int y = 0; y < 25; ++y)
        EXPECT_EQ(At(bg, 0, y), columnOn.count(y) ? kBlue : kBlack) << "y " << y;
    for (int x = 0; x < 102; ++x)
        EXPECT_EQ(At(bg, x, 24), (x / 3) % 2 == 0 ? kBlue : kBlack) << "x " << x;
    EXPECT_EQ(At(bg, 101, 24), kBlack); // 101 = 33 * 3 + 2: in a gap
    for (int y = 0; y < 24; ++y)
        for (int x = 1; x < 102; ++x)
            ASSERT_EQ(At(bg, x, y), kBlack) << x << "," << y;
}

TEST(GaugePictures, BarGradientRunsFromOrangeRedThroughYellowToYellowGreen) {
    const QImage bar = MakeGaugeBar();
    ASSERT_EQ(bar.size(), QSize(3, 24));
    const std::pair<int, QRgb> rows[] = {
        {0, qRgb(255, 32, 0)},   {1, qRgb(255, 64, 0)},   {6, qRgb(255, 224, 0)},
        {7, qRgb(255, 255, 0)},  {12, qRgb(255, 255, 0)}, {13, qRgb(245, 255, 0)},
        {14, qRgb(235, 255, 0)}, {23, qRgb(145, 255, 0)},
    };
    for (const auto& [row, color] : rows)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(At(bar, x, row), color) << "row " << row;
}

TEST(Canvas, LinesLeaveOutTheirEndAndCoverTheSamePixelsEitherWay) {
    // Ties between two pixels are broken so that a line drawn backwards covers
    // the same pixels, the other end left out.
    QRandomGenerator rng(7);
    for (int n = 0; n < 2000; ++n) {
        const QPoint a(rng.bounded(40), rng.bounded(40));
        const QPoint b(rng.bounded(40), rng.bounded(40));
        if (a == b)
            continue;
        QImage fwd(40, 40, QImage::Format_RGB32), back(40, 40, QImage::Format_RGB32);
        Canvas f(fwd), r(back);
        f.fill(kBlack);
        r.fill(kBlack);
        f.setPen(kWhite);
        r.setPen(kWhite);
        f.moveTo(a.x(), a.y());
        f.lineTo(b.x(), b.y());
        r.moveTo(b.x(), b.y());
        r.lineTo(a.x(), a.y());
        EXPECT_EQ(At(fwd, b.x(), b.y()), kBlack);
        EXPECT_EQ(At(back, a.x(), a.y()), kBlack);
        auto pf = PixelsOf(fwd, kWhite), pr = PixelsOf(back, kWhite);
        pf.insert({b.x(), b.y()});
        pr.insert({a.x(), a.y()});
        ASSERT_EQ(pf, pr) << a.x() << "," << a.y() << " - " << b.x() << "," << b.y();
        ASSERT_EQ(pf.size(),
                  size_t(std::max(std::abs(a.x() - b.x()), std::abs(a.y() - b.y())) + 1));
    }
}

TEST(Canvas, ExactTiesFollowTheDirectionRule) {
    // (0,0)-(4,2) passes exactly between two pixels at x = 1 and x = 3.
    QImage image(8, 8, QImage::Format_RGB32);
    Canvas c(image);
    c.fill(kBlack);
    c.setPen(kWhite);
    c.moveTo(0, 0);
    c.lineTo(4, 2); // heading down-right: the step comes one pixel later
    EXPECT_EQ(PixelsOf(image, kWhite),
              (std::set<std::pair<int, int>>{{0, 0}, {1, 0}, {2, 1}, {3, 1}}));
    c.fill(kBlack);
    c.moveTo(0, 4);
    c.lineTo(4, 2); // heading up-right: the step is taken at once
    EXPECT_EQ(PixelsOf(image, kWhite),
              (std::set<std::pair<int, int>>{{0, 4}, {1, 3}, {2, 3}, {3, 2}}));
}

TEST(Scopes, DeflectionTruncatesTowardZeroInDoublePrecision) {
    // Full scale: +32767 twice gives 39 pixels, -32768 twice gives -40.
    EXPECT_EQ(ScopeDeflection(65534, 80), 39);
    EXPECT_EQ(ScopeDeflection(-65536, 80), -40);
    EXPECT_EQ(ScopeDeflection(-1638, 80), 0);
    EXPECT_EQ(ScopeDeflection(-1639, 80), -1);
    EXPECT_EQ(ScopeDeflection(13107, 80), 8); // exactly 8 in real numbers
    // The same truncations as in 80-bit extended precision.
    for (int amplitude = 0; amplitude <= 100; ++amplitude)
        for (int sum = -65536; sum <= 65534; ++sum)
            ASSERT_EQ(
                ScopeDeflection(sum, amplitude),
                static_cast<int>(std::trunc(static_cast<long double>(sum) / 131070.0L * amplitude)))
                << sum << " * " << amplitude;
}

TEST(Scopes, SampleUnitsAreTwoLittleEndianSignedHalvesAndMissingOnesAreSilent) {
    const QByteArray data = Samples({{0, {1000, -3000}}, {511, {-32768, -32768}}});
    EXPECT_EQ(SampleSum(data, 0), -2000);
    EXPECT_EQ(SampleSum(data, 1), 0);
    EXPECT_EQ(SampleSum(data, 511), -65536);
    EXPECT_EQ(SampleSum(data, 512), 0);
    EXPECT_EQ(SampleSum(data.left(6), 1), 0); // a half unit at the end
    EXPECT_EQ(SampleSum(QByteArray(), 0), 0);
}

TEST(Scopes, CreatedWithTheirOwnDefaults) {
    TOcilloScope osc(91, 24);
    TCircleScope circle(91, 24);
    EXPECT_EQ(osc.picture().size(), QSize(91, 24));
    EXPECT_EQ(osc.amplitude(), 50);
    EXPECT_EQ(osc.step(), 1);
    EXPECT_EQ(circle.amplitude(), 30);
    EXPECT_EQ(circle.offset(), 30);
    EXPECT_EQ(circle.step(), 2);
    EXPECT_EQ(osc.backColor(), kBlack);
    EXPECT_EQ(circle.lineColor(), kWhite);
}

TEST(Scopes, SilentOscilloscopeIsAFlatLineCopiedAtTheOrigin) {
    TOcilloScope osc(91, 24);
    osc.setAmplitude(80);
    QImage target(102, 25, QImage::Format_RGB32);
    target.fill(qRgb(9, 9, 9));
    osc.Draw(target, Samples(), 12, 0);
    for (int y = 0; y < 25; ++y) {
        for (int x = 0; x < 102; ++x) {
            const QRgb want = (x >= 91 || y >= 24) ? qRgb(9, 9, 9) : y == 12 ? kWhite : kBlack;
            ASSERT_EQ(At(target, x, y), want) << x << "," << y;
        }
    }
}

TEST(Scopes, FullScaleUnitsLieFortyPixelsFromTheCentre) {
    TOcilloScope osc(300, 100);
    osc.setAmplitude(80);
    QImage target(300, 100, QImage::Format_RGB32);
    // Unit 0 at full positive scale, unit 1 at full negative scale, unit 2 silent.
    osc.Draw(target, Samples({{0, {32767, 32767}}, {1, {-32768, -32768}}}), 50, 10);
    EXPECT_EQ(At(target, 10, 50 + 39), kWhite);
    EXPECT_EQ(At(target, 11, 50 - 40), kWhite);
    EXPECT_EQ(At(target, 12, 50), kWhite);
    const auto lit = PixelsOf(target, kWhite);
    int top = 100, bottom = 0;
    for (const auto& [x, y] : lit) {
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
    EXPECT_EQ(top, 10);
    EXPECT_EQ(bottom, 89);
    // The trace ends at x0 + 256 (its last line leaves out x0 + 256).
    EXPECT_EQ(At(target, 10 + 255, 50), kWhite);
    EXPECT_EQ(At(target, 10 + 256, 50), kBlack);
}

TEST(Scopes, SilentCircleScopeIsARadiusFiveFigureAroundItsCentre) {
    TCircleScope circle(91, 24);
    circle.setAmplitude(80);
    circle.setOffset(5);
    QImage target(91, 24, QImage::Format_RGB32);
    circle.Draw(target, Samples(), 12, 50);
    const auto lit = PixelsOf(target, kWhite);
    ASSERT_FALSE(lit.empty());
    // Starts and closes at the bottom, (50, 12 + 5); truncation toward zero
    // pulls every other extreme one pixel in.
    EXPECT_TRUE(lit.count({50, 17}));
    int left = 91, right = 0, top = 24, bottom = 0;
    for (const auto& [x, y] : lit) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
        EXPECT_LE(std::hypot(x - 50, y - 12), 5.0) << x << "," << y;
        EXPECT_GE(std::hypot(x - 50, y - 12), 3.5) << x << "," << y;
    }
    EXPECT_EQ(left, 46);
    EXPECT_EQ(right, 54);
    EXPECT_EQ(top, 8);
    EXPECT_EQ(bottom, 17);
    // Nothing but the figure: every other pixel is the background.
    EXPECT_EQ(lit.size() + PixelsOf(target, kBlack).size(), size_t(91 * 24));
}

TEST(Scopes, CircleRadiusFollowsTheUnitsAtItsStep) {
    TCircleScope circle(200, 200);
    circle.setAmplitude(80);
    circle.setOffset(5);
    QImage target(200, 200, QImage::Format_RGB32);
    // Unit 0 at full negative scale: R(0) = -40 + 5, so the figure starts and
    // closes 35 pixels above the centre. Unit 1 is skipped (step 2).
    circle.Draw(target, Samples({{0, {-32768, -32768}}, {1, {32767, 32767}}}), 100, 100);
    EXPECT_EQ(At(target, 100, 65), kWhite);
    for (const auto& [x, y] : PixelsOf(target, kWhite))
        EXPECT_LE(std::hypot(x - 100, y - 100), 35.0) << x << "," << y;
}

namespace {

struct Spectrum {
    QImage background = MakeGaugeBackground();
    QImage bar = MakeGaugeBar();
    QImage frame = QImage(102, 25, QImage::Format_RGB32);
    std::array<float, kBands> peaks{};
    std::array<int32_t, kBands> ages{};

    void compose(const TBandOut& levels) {
        ComposeSpectrumFrame(frame, background, bar, levels, peaks, ages);
    }
    // The row of the silver marker over the band's bar, or -1.
    int markerRow(int band) const {
        const int x = 4 * band + 2;
        for (int y = 0; y < 24; ++y) {
            if (At(frame, x, y) == kSilver) {
                EXPECT_EQ(At(frame, x + 1, y), kSilver);
                EXPECT_EQ(At(frame, x + 2, y), kSilver);
                EXPECT_EQ(At(frame, x + 3, y), kBlack);
                return y;
            }
        }
        return -1;
    }
};

} // namespace

TEST(SpectrumBars, BarsStandOnRow23WithTheGradientOfTheirHeight) {
    Spectrum s;
    TBandOut levels{};
    for (int k = 0; k < kBands; ++k)
        levels[k] = uint16_t(k);
    levels[24] = 1000; // cut to 24
    s.compose(levels);
    for (int k = 0; k < kBands; ++k) {
        const int x = 4 * k + 2;
        const int level = k == 24 ? 24 : k;
        for (int y = 0; y < 24; ++y) {
            for (int dx = 0; dx < 3; ++dx) {
                const QRgb want = y >= 24 - level ? At(s.bar, dx, y) : kBlack;
                ASSERT_EQ(At(s.frame, x + dx, y), want) << "band " << k << " y " << y;
            }
            ASSERT_EQ(At(s.frame, x + 3, y), kBlack) << "gap after band " << k;
        }
    }
    // The background's dotted lines stay.
    EXPECT_EQ(At(s.frame, 0, 0), kBlue);
    EXPECT_EQ(At(s.frame, 3, 24), kBlack);
    EXPECT_EQ(At(s.frame, 6, 24), kBlue);
    // A new peak sits 0.01 above its bar and is not drawn.
    EXPECT_FLOAT_EQ(s.peaks[5], 5.01f);
    EXPECT_EQ(s.ages[5], 0);
    EXPECT_EQ(s.markerRow(5), -1);
}

TEST(SpectrumBars, LevelAbove24DrawsTheFullBar) {
    Spectrum a, b;
    TBandOut loud{}, full{};
    loud[3] = 1000;
    full[3] = 24;
    a.compose(loud);
    b.compose(full);
    EXPECT_EQ(a.frame, b.frame);
    EXPECT_EQ(a.peaks, b.peaks);
    EXPECT_FLOAT_EQ(a.peaks[3], 24.01f);
}

TEST(SpectrumBars, PeakHoldsTenFramesThenFallsFasterEachFrame) {
    Spectrum s;
    TBandOut levels{};
    levels[7] = 24;
    s.compose(levels);
    levels[7] = 0;
    std::vector<int> heights;
    for (int frame = 0; frame < 40; ++frame) {
        s.compose(levels);
        const int row = s.markerRow(7);
        if (row < 0)
            break;
        heights.push_back(24 - row);
        // Nothing but the marker over the silent band.
        for (int y = 0; y < 24; ++y) {
            if (y != row) {
                ASSERT_EQ(At(s.frame, 4 * 7 + 2, y), kBlack);
            }
        }
    }
    const std::vector<int> expected = {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 23,
                                       23, 22, 21, 19, 17, 15, 13, 10, 7,  4};
    EXPECT_EQ(heights, expected);
    // Once gone, the peak rests just above the silent bar.
    EXPECT_FLOAT_EQ(s.peaks[7], 0.01f);
    EXPECT_EQ(s.ages[7], 0);
    s.compose(levels);
    EXPECT_EQ(s.markerRow(7), -1);
}

TEST(SpectrumBars, MarkerHoldsAboveALowerBarUntilTheBarRisesPastIt) {
    Spectrum s;
    TBandOut levels{};
    levels[0] = 20;
    s.compose(levels);
    levels[0] = 10;
    for (int i = 0; i < 10; ++i) {
        s.compose(levels);
        EXPECT_EQ(s.markerRow(0), 4) << "frame " << i;
    }
    // The bar rises past the held peak: the peak follows the bar and hides.
    levels[0] = 22;
    s.compose(levels);
    EXPECT_EQ(s.markerRow(0), -1);
    EXPECT_FLOAT_EQ(s.peaks[0], 22.01f);
    EXPECT_EQ(s.ages[0], 0);
}
