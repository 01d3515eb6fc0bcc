#include "widgets/LedNumber.h"

#include <QPainter>

#include <algorithm>

namespace verbalux {

namespace {

const QColor kLit(0, 255, 0);
const QColor kUnlit(56, 56, 56);

// Segments a..g of the digits 0..9 (bit 0 = a, the top segment, clockwise, g = middle).
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void drawDigit(QPainter& p, const QRect& cell, int digit, int thickness) {
    const int x = cell.left(), y = cell.top(), w = cell.width(), h = cell.height();
    const int t = thickness;
    const int mid = y + (h - t) / 2;
    const QRect seg[7] = {
        QRect(x + t, y, w - 2 * t, t),                     // a
        QRect(x + w - t, y + t, t, mid - y - t),           // b
        QRect(x + w - t, mid + t, t, y + h - mid - 2 * t), // c
        QRect(x + t, y + h - t, w - 2 * t, t),             // d
        QRect(x, mid + t, t, y + h - mid - 2 * t),         // e
        QRect(x, y + t, t, mid - y - t),                   // f
        QRect(x + t, mid, w - 2 * t, t),                   // g
    };
    const uint8_t on = digit >= 0 ? kSegments[digit] : 0;
    for (int s = 0; s < 7; ++s)
        p.fillRect(seg[s], (on >> s) & 1 ? kLit : kUnlit);
}

} // namespace

LedNumber::LedNumber(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void LedNumber::setStyle(Style style) {
    style_ = style;
    updateGeometry();
    update();
}

void LedNumber::setDigits(int cells) {
    digits_ = std::max(1, cells);
    updateGeometry();
    update();
}

void LedNumber::setRange(int minimum, int maximum) {
    min_ = minimum;
    max_ = std::max(minimum, maximum);
    setValue(value_);
}

void LedNumber::setValue(int value) {
    const int clamped = std::clamp(value, min_, max_);
    if (clamped == value_)
        return;
    value_ = clamped;
    update();
}

QString LedNumber::displayText() const {
    return QString::number(value_).rightJustified(digits_, QLatin1Char(' '));
}

QSize LedNumber::cellSize() const {
    return style_ == Style::Digits12x17 ? QSize(12, 17) : QSize(5, 7);
}

QSize LedNumber::sizeHint() const {
    const QSize c = cellSize();
    const int gap = style_ == Style::Digits12x17 ? 2 : 1;
    return QSize(digits_ * (c.width() + gap) + gap, c.height() + 2 * gap);
}

void LedNumber::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const QSize c = cellSize();
    const int gap = style_ == Style::Digits12x17 ? 2 : 1;
    const int thickness = style_ == Style::Digits12x17 ? 2 : 1;
    const QString text = displayText();
    const int fieldWidth = digits_ * (c.width() + gap) - gap;
    const int x0 = (width() - fieldWidth) / 2;
    const int y0 = (height() - c.height()) / 2;
    for (int i = 0; i < text.size(); ++i) {
        const QRect cell(x0 + i * (c.width() + gap), y0, c.width(), c.height());
        if (cell.left() >= width())
            break;
        const QChar ch = text.at(i);
        drawDigit(p, cell, ch.isDigit() ? ch.digitValue() : -1, thickness);
    }
}

} // namespace verbalux
