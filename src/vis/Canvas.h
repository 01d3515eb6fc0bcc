#pragma once
// Pixel drawing on a 32-bit picture with the line rules the gauge is drawn by:
// one-pixel lines from the current position to a new one, the end point left
// out, stepped with integer error terms. Where a line passes exactly between
// two pixels, shallow lines heading up-left or up-right and steep lines heading
// left take the step at once, all others one pixel later. The dotted pen is
// three pixels on, three off, restarting with every line; its gaps are left as
// they were. Pixels outside the picture are clipped.

#include <QImage>
#include <QPoint>
#include <QRect>

namespace verbalux {

enum class PenStyle { Solid, Dot };

class Canvas {
public:
    // The picture must be Format_RGB32 or Format_ARGB32.
    explicit Canvas(QImage& image);

    void fill(QRgb color) { fillRect(image_.rect(), color); }
    void fillRect(const QRect& rect, QRgb color);

    void setPen(QRgb color, PenStyle style = PenStyle::Solid) {
        pen_ = color;
        style_ = style;
    }
    void moveTo(int x, int y) { pos_ = QPoint(x, y); }
    void lineTo(int x, int y);
    QPoint position() const { return pos_; }

private:
    void plot(int x, int y, QRgb color) {
        if (x >= 0 && y >= 0 && x < width_ && y < height_)
            reinterpret_cast<QRgb*>(bits_ + y * stride_)[x] = color;
    }

    QImage& image_;
    uchar* bits_;
    qsizetype stride_;
    int width_;
    int height_;
    QPoint pos_;
    QRgb pen_ = qRgb(0, 0, 0);
    PenStyle style_ = PenStyle::Solid;
};

// Copies the part `from` of `source` onto `target` at (x, y), clipped to the
// target, as a block copy of the pixels (no blending). Both pictures are 32-bit.
void CopyPixels(QImage& target, int x, int y, const QImage& source, const QRect& from);
inline void CopyPixels(QImage& target, int x, int y, const QImage& source) {
    CopyPixels(target, x, y, source, source.rect());
}

} // namespace verbalux
