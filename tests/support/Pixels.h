#pragma once
// Colours read back from grabbed or captured pictures.

#include <QColor>
#include <QImage>

namespace verbalux::testsupport {

// The mean colour of a picture; invalid for an empty one.
inline QColor AverageColour(const QImage& image) {
    qint64 r = 0, g = 0, b = 0;
    const qint64 n = qint64(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p);
            g += qGreen(p);
            b += qBlue(p);
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

} // namespace verbalux::testsupport
