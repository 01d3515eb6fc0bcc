#pragma once
// The text-cursor indicator: a hand pointing right, kept above all windows,
// cut to its outline; the user may drag it with the left button.

#include <QImage>
#include <QWidget>

namespace verbalux {

// The 38 x 34 picture of the hand on white, which is transparent.
QImage MakeHandPicture();

class TFormShape : public QWidget {
    Q_OBJECT
public:
    TFormShape();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QImage hand_;
    QPoint dragOffset_;
};

} // namespace verbalux
