#include "widgets/LedNumber.h"

#include <QPainter>

#include <algorithm>

namespace verbalux {

const QColor LedNumber::kLit(0, 255, 0);
const QColor LedNumber::kUnlit(56, 56, 56);

namespace {

// Segments a..g of the digits 0..9: bit 0 = a (top), b (top right), c (bottom
// right), d (bottom), e (bottom left), f (top left), bit 6 = g (middle).
constexpr uint8_t kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// Draws one cell; a digit of -1 is a blank cell with every segment unlit.
void drawDigit(QPainter& p, const QRect& cell, int digit, int t) {
    const int x = cell.left(), y = cell.top(), w = cell.width(), h = cell.height();
    const int mid = (h - t) / 2;
    const QRect seg[7] = {
        QRect(x + t, y, w - 2 * t, t),                     // a
        QRect(x + w - t, y + t, t, mid - t),               // b
        QRect(x + w - t, y + mid + t, t, h - mid - 2 * t), // c
        QRect(x + t, y + h - t, w - 2 * t, t),             // d
        QRect(x, y + mid + t, t, h - mid - 2 * t),         // e
        QRect(x, y + t, t, mid - t),                       // f
        QRect(x + t, y + mid, w - 2 * t, t),               // g
    };
    const uint8_t on = digit >= 0 ? kSegments[digit] : 0;
    for (int s = 0; s < 7; ++s)
        p.fillRect(seg[s], (on >> s) & 1 ? LedNumber::kLit : LedNumber::kUnlit);
}

} // namespace

LedNumber::LedNumber(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Kept at its natural size, so that digits beyond the cells fall outside.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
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

void LedNumber::setValue(qint64 value) {
    const int clamped = static_cast<int>(std::clamp<qint64>(value, min_, max_));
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

int LedNumber::gap() const {
    return style_ == Style::Digits12x17 ? 2 : 1;
}

QSize LedNumber::sizeHint() const {
    const QSize c = cellSize();
    return QSize(digits_ * c.width() + (digits_ + 1) * gap(), c.height() + 2 * gap());
}

QRect LedNumber::cellRect(int i) const {
    const QSize c = cellSize();
    const int field = digits_ * c.width() + (digits_ - 1) * gap();
    const int x0 = (width() - field) / 2;
    const int y0 = (height() - c.height()) / 2;
    return QRect(QPoint(x0 + i * (c.width() + gap()), y0), c);
}

void LedNumber::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    const int thickness = style_ == Style::Digits12x17 ? 2 : 1;
    const QString text = displayText();
    for (int i = 0; i < text.size(); ++i) {
        const QRect cell = cellRect(i);
        if (cell.left() >= width())
            break;
        const QChar ch = text.at(i);
        drawDigit(p, cell, ch.isDigit() ? ch.digitValue() : -1, thickness);
    }
}

} // namespace verbalux
