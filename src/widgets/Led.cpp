/*
 * Paints a round LED and repaints only when its lit state changes.
 */
#include "widgets/Led.h"

#include <QPainter>

namespace verbalux {

Led::Led(QWidget* parent) : QWidget(parent) {}

void Led::setActive(bool on) {
    if (on == active_)
        return;
    active_ = on;
    update();
}

void Led::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(active_ ? QColor(255, 0, 0) : QColor(0, 0, 0));
    // The diameter is the smaller side less 2, and the circle is centred, leaving room for the
    // grey outline.
    const int d = std::min(width(), height()) - 2;
    p.drawEllipse(QRect((width() - d) / 2, (height() - d) / 2, d, d));
}

} // namespace verbalux
