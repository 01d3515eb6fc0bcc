#include "windows/UnitShape.h"

#include <QPainter>

namespace verbalux {

TFormShape::TFormShape()
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("FormShape"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    resize(104, 33);
}

void TFormShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(QRect(0, 0, 38, 33), QColor(0, 255, 255));
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 38, 33), Qt::AlignCenter, QStringLiteral("\u261E"));
}

} // namespace verbalux
