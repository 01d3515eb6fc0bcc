/*
 * Renders text as dot-matrix glyphs. displayText applies proper case if it is set; paintEvent cuts
 * that text to the cells and looks up each character's bitmap in the sorted font table. It sets
 * the lit dots on a dark picture, which it then draws inside a black frame.
 */
#include "widgets/LedMatrix.h"

#include "widgets/MatrixFont.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

namespace verbalux {

const MatrixGlyph& FindMatrixGlyph(char16_t ch) {
    const MatrixGlyph* end = kMatrixFont + kMatrixFontSize;
    auto byCode = [](const MatrixGlyph& g, char16_t c) { return g.codePoint < c; };
    // This binary search by code point needs kMatrixFont to be kept in ascending order.
    const MatrixGlyph* g = std::lower_bound(kMatrixFont, end, ch, byCode);
    if (g != end && g->codePoint == ch)
        return *g;
    return *std::lower_bound(kMatrixFont, end, u'?', byCode);
}

LedMatrix::LedMatrix(int cells, QWidget* parent)
    : QWidget(parent), cells_(std::max(1, cells)), lit_(qRgb(0, 255, 0)), dark_(qRgb(0, 128, 0)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LedMatrix::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    update();
}

void LedMatrix::setProperCase(bool on) {
    properCase_ = on;
    update();
}

void LedMatrix::setColors(const QColor& lit, const QColor& dark) {
    lit_ = lit.rgb();
    dark_ = dark.rgb();
    update();
}

QString LedMatrix::displayText() const {
    if (!properCase_)
        return text_;
    QString out = text_.toLower();
    bool start = true;
    // A letter is upper-cased only at the start or right after whitespace: "it's rock-and-roll"
    // becomes "It's Rock-and-roll".
    for (QChar& ch : out) {
        if (ch.isLetter()) {
            if (start)
                ch = ch.toUpper();
            start = false;
        } else {
            start = ch.isSpace();
        }
    }
    return out;
}

QSize LedMatrix::sizeHint() const {
    return QSize(cells_ * kCellWidth + 2 * kFrame, kCellHeight + 2 * kFrame);
}

void LedMatrix::paintEvent(QPaintEvent*) {
    // The LEDs are composed pixel by pixel on a picture of the cells.
    QImage dots(cells_ * kCellWidth, kCellHeight, QImage::Format_RGB32);
    dots.fill(dark_);
    const QString text = displayText().left(cells_);
    for (int i = 0; i < text.size(); ++i) {
        const char16_t ch = text.at(i).unicode();
        // Control characters below U+0020 are drawn as spaces.
        const MatrixGlyph& g = FindMatrixGlyph(ch < u' ' ? u' ' : ch);
        // The +1 leaves the cell's first column dark; with 7 dot columns, the ninth column stays
        // dark too.
        const int x0 = i * kCellWidth + 1;
        for (int y = 0; y < kCellHeight; ++y) {
            auto* line = reinterpret_cast<QRgb*>(dots.scanLine(y));
            for (int x = 0; x < 7; ++x) {
                if (g.rows[y] & (0x40 >> x))
                    line[x0 + x] = lit_;
            }
        }
    }
    QPainter p(this);
    // Black is painted first, so the one-pixel frame around the dots is black.
    p.fillRect(rect(), Qt::black);
    p.drawImage(kFrame, kFrame, dots);
}

} // namespace verbalux
