#pragma once
// A seven-segment numeric display: clamps its value to its range, writes it in
// decimal without leading zeros, blank-padded on the left to its digit cells,
// centred; digits beyond the cells are cut off at the control's edge.

#include <QColor>
#include <QWidget>

namespace verbalux {

class LedNumber : public QWidget {
    Q_OBJECT
public:
    enum class Style { Digits12x17, Digits5x7 };

    explicit LedNumber(QWidget* parent = nullptr);

    void setStyle(Style style);
    void setDigits(int cells);
    void setRange(int minimum, int maximum);
    void setValue(int value);
    int value() const { return value_; }
    int digits() const { return digits_; }
    int maximum() const { return max_; }

    // The text drawn: the clamped value, right-aligned in the digit cells.
    QString displayText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSize cellSize() const;
    Style style_ = Style::Digits12x17;
    int digits_ = 2;
    int min_ = 0;
    int max_ = 99;
    int value_ = 0;
};

} // namespace verbalux
