#pragma once
// A dot-matrix text display of a fixed number of character cells, each 9 x 13
// LEDs of one pixel: a 7 x 13 glyph with a dark column on either side. Lit LEDs
// are lime, dark ones green, inside a one-pixel black frame. Text beyond the
// cells is not shown.

#include <QColor>
#include <QWidget>

namespace verbalux {

class LedMatrix : public QWidget {
    Q_OBJECT
public:
    static constexpr int kCellWidth = 9;
    static constexpr int kCellHeight = 13;
    static constexpr int kFrame = 1;

    explicit LedMatrix(int cells, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    int cells() const { return cells_; }
    // Shows the text in proper case (first letter of each word upper case).
    void setProperCase(bool on);
    bool properCase() const { return properCase_; }
    // The text as shown, before it is cut to the cells.
    QString displayText() const;

    void setColors(const QColor& lit, const QColor& dark);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int cells_;
    bool properCase_ = false;
    QString text_;
    QRgb lit_;
    QRgb dark_;
};

} // namespace verbalux
