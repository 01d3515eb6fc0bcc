/*
 * Paints its whole rectangle itself, in this order: an optional black border, a plain or gradient
 * fill inside it, then bevel rings over the fill's edges.
 */
#include "widgets/Panel.h"

#include <QLinearGradient>
#include <QPainter>

namespace verbalux {

Panel::Panel(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::setColor(const QColor& color) {
    from_ = to_ = color;
    update();
}

void Panel::setGradient(const QColor& from, const QColor& to, Qt::Orientation direction) {
    from_ = from;
    to_ = to;
    direction_ = direction;
    update();
}

void Panel::setBevel(Bevel bevel, int width) {
    bevel_ = bevel;
    bevelWidth_ = std::max(1, width);
    update();
}

void Panel::setBorder(bool border) {
    border_ = border;
    update();
}

int Panel::frameWidth() const {
    // The border counts only when it is set, and the bevel only when it is not None: a border with
    // a 2-pixel bevel gives 3.
    return (border_ ? 1 : 0) + (bevel_ == Bevel::None ? 0 : bevelWidth_);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect();
    if (border_) {
        p.setPen(Qt::black);
        p.setBrush(Qt::NoBrush);
        // The -1 adjustment keeps the one-pixel outline inside the widget; the fill area then
        // shrinks by 1 on each side.
        p.drawRect(r.adjusted(0, 0, -1, -1));
        r.adjust(1, 1, -1, -1);
    }
    if (from_ == to_) {
        p.fillRect(r, from_);
    } else {
        QLinearGradient g(r.topLeft(), direction_ == Qt::Vertical ? r.bottomLeft() : r.topRight());
        g.setColorAt(0, from_);
        g.setColorAt(1, to_);
        p.fillRect(r, g);
    }
    if (bevel_ == Bevel::None)
        return;
    const QColor light(255, 255, 255);
    const QColor dark(128, 128, 128);
    // A raised bevel is light on the top and left and dark on the bottom and right; a lowered one
    // swaps them.
    const QColor topLeft = bevel_ == Bevel::Raised ? light : dark;
    const QColor bottomRight = bevel_ == Bevel::Raised ? dark : light;
    for (int i = 0; i < bevelWidth_; ++i) {
        const QRect b = r.adjusted(i, i, -i - 1, -i - 1);
        p.setPen(topLeft);
        p.drawLine(b.topLeft(), b.topRight());
        p.drawLine(b.topLeft(), b.bottomLeft());
        p.setPen(bottomRight);
        p.drawLine(b.bottomLeft(), b.bottomRight());
        p.drawLine(b.topRight(), b.bottomRight());
    }
}

} // namespace verbalux
