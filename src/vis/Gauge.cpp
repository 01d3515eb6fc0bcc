#include "vis/Gauge.h"

#include <algorithm>

namespace verbalux {

namespace {

// A cosmetic dotted pen: three pixels on, three off, from the line's start.
bool dotOn(int step) {
    return (step / 3) % 2 == 0;
}

} // namespace

QImage MakeGaugeBackground() {
    QImage image(kGaugeWidth, kGaugeHeight, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRgb blue = qRgb(0, 0, 255);
    // Left column: (0,0) to (0,25), end excluded.
    for (int y = 0; y < kGaugeHeight; ++y) {
        if (dotOn(y))
            image.setPixel(0, y, blue);
    }
    // Bottom row: (0,24) to (102,24), end excluded.
    for (int x = 0; x < kGaugeWidth; ++x) {
        if (dotOn(x))
            image.setPixel(x, kGaugeHeight - 1, blue);
    }
    return image;
}

QImage MakeGaugeBar() {
    QImage image(3, 24, QImage::Format_RGB32);
    int r = 255;
    int g = 0;
    for (int i = 0; i < 24; ++i) {
        if (i > 12)
            r -= 10;
        else
            g += 32;
        r = std::max(r, 0);
        g = std::min(g, 255);
        for (int x = 0; x < 3; ++x)
            image.setPixel(x, i, qRgb(r, g, 0));
    }
    return image;
}

} // namespace verbalux
