/*
 * Builds the gauge's background and bar pictures once, then composes each spectrum frame. Each
 * frame copies the background, cuts each band's bar from the bottom rows of the bar picture and
 * draws a falling silver peak marker above it. The caller's peaks and ages carry each band's
 * marker from one frame to the next.
 */
#include "vis/Gauge.h"

#include "vis/Canvas.h"

#include <algorithm>
#include <cmath>

namespace verbalux {

namespace {

const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kSilver = qRgb(192, 192, 192);

} // namespace

QImage MakeGaugeBackground() {
    QImage image(kGaugeWidth, kGaugeHeight, QImage::Format_RGB32);
    Canvas c(image);
    c.fill(qRgb(0, 0, 0));
    // The dotted pen's gaps would be painted in the fill colour; leaving them
    // alone gives the same black.
    c.setPen(kBlue, PenStyle::Dot);
    c.moveTo(0, 0);
    c.lineTo(0, kGaugeHeight);
    c.moveTo(0, kGaugeHeight - 1);
    c.lineTo(kGaugeWidth, kGaugeHeight - 1);
    return image;
}

QImage MakeGaugeBar() {
    QImage image(3, kBarHeight, QImage::Format_RGB32);
    Canvas c(image);
    // Green rises by 32 per row and reaches 255 at row 7; red falls by 10 per row from row 13, so
    // row 23 is (145, 255, 0).
    int r = 255;
    int g = 0;
    for (int i = 0; i < kBarHeight; ++i) {
        if (i > 12)
            r -= 10;
        else
            g += 32;
        r = std::max(r, 0);
        g = std::min(g, 255);
        c.fillRect(QRect(0, i, 3, 1), qRgb(r, g, 0));
    }
    return image;
}

void ComposeSpectrumFrame(QImage& frame, const QImage& background, const QImage& bar,
                          const TBandOut& levels, std::array<float, kBands>& peaks,
                          std::array<int32_t, kBands>& ages) {
    CopyPixels(frame, 0, 0, background);
    Canvas c(frame);
    c.setPen(kSilver);
    for (int k = 0; k < kBands; ++k) {
        const int level = std::min<int>(levels[k], kBarHeight);
        float peak = peaks[k];
        int32_t age = ages[k];
        const int x = 4 * k + 2;
        if (level > 0) {
            const int top = kBarHeight - level;
            CopyPixels(frame, x, top, bar, QRect(0, top, 3, level));
        }
        const int height = static_cast<int>(std::trunc(peak));
        // A level at or above the held peak resets the peak to level + 0.01, which truncates back
        // to the level, and restarts its age.
        if (level >= height) {
            peak = static_cast<float>(level + 0.01);
            age = 0;
        } else if (height > 0) {
            c.moveTo(x, kBarHeight - height);
            c.lineTo(x + 3, kBarHeight - height);
            // After 8 frames the fall speeds up: 0.3 at age 9, 0.6 at age 10. Once the peak drops
            // below zero it stays at 0.
            if (age >= 8)
                peak = static_cast<float>(peak - (age - 8) * 0.3);
            if (peak >= 0)
                ++age;
            else
                peak = 0;
        }
        peaks[k] = peak;
        ages[k] = age;
    }
}

} // namespace verbalux
