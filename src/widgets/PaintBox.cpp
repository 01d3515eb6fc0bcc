/*
 * Keeps a surface image that drawImage paints onto and paintEvent copies to the screen, so the
 * widget can repaint the last pictures without the caller.
 */
#include "widgets/PaintBox.h"

#include <QPainter>

namespace verbalux {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PaintBox::drawImage(int x, int y, const QImage& image) {
    if (surface_.size() != size()) {
        surface_ = QImage(size(), QImage::Format_RGB32);
        surface_.fill(Qt::black);
    }
    QPainter p(&surface_);
    p.drawImage(x, y, image);
    p.end();
    update(QRect(QPoint(x, y), image.size()));
}

// A resize keeps the old picture at the top left and fills any new area with black.
void PaintBox::resizeEvent(QResizeEvent*) {
    QImage resized(size(), QImage::Format_RGB32);
    resized.fill(Qt::black);
    QPainter p(&resized);
    p.drawImage(0, 0, surface_);
    surface_ = resized;
}

void PaintBox::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(0, 0, surface_);
}

void PaintBox::mouseDoubleClickEvent(QMouseEvent*) {
    emit doubleClicked();
}

} // namespace verbalux
