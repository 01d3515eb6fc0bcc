#pragma once
// A surface that shows the last picture copied onto it.

#include <QImage>
#include <QWidget>

namespace verbalux {

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);
    // Copies the picture onto the surface at (x, y).
    void drawImage(int x, int y, const QImage& image);
    const QImage& surface() const { return surface_; }

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseDoubleClickEvent(QMouseEvent*) override;

private:
    QImage surface_;
};

} // namespace verbalux
