#include "widgets/LedMatrix.h"

#include <QFont>
#include <QPainter>

namespace verbalux {

LedMatrix::LedMatrix(int cells, QWidget* parent) : QWidget(parent), cells_(cells) {
    setAttribute(Qt::WA_OpaquePaintEvent);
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

QString LedMatrix::displayText() const {
    if (!properCase_)
        return text_;
    QString out = text_.toLower();
    bool start = true;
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
    return QSize(cells_ * 9 + 4, 17);
}

void LedMatrix::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    QFont font(QStringLiteral("Monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(QColor(0, 255, 0));
    p.drawText(rect().adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft,
               displayText().left(cells_));
}

} // namespace verbalux
