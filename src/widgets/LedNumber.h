#pragma once
// A seven-segment numeric display: lime lit segments, dark grey unlit ones, on
// black. It clamps its value to its range and writes it in decimal without
// leading zeros, blank-padded on the left to its digit cells; that field is
// centred in the control. A value with more digits than cells runs on to the
// right of the field and is cut off at the control's edge: at its natural
// size a two-cell display shows "78" for 789.

#include <QColor>
#include <QWidget>

namespace verbalux {

class LedNumber : public QWidget {
    Q_OBJECT
public:
    // Digit cells of 12 x 17 pixels (2-pixel segments, 2 pixels apart) or of
    // 5 x 7 (1-pixel segments, 1 pixel apart).
    enum class Style { Digits12x17, Digits5x7 };

    static const QColor kLit;
    static const QColor kUnlit;

    explicit LedNumber(QWidget* parent = nullptr);

    void setStyle(Style style);
    Style style() const { return style_; }
    void setDigits(int cells);
    void setRange(int minimum, int maximum);
    void setValue(qint64 value);
    int value() const { return value_; }
    int digits() const { return digits_; }
    int minimum() const { return min_; }
    int maximum() const { return max_; }

    // The text written: the value, blank-padded on the left to the cells; it
    // may be longer than the cells.
    QString displayText() const;
    // Where character i of displayText() is drawn, in the control.
    QRect cellRect(int i) const;

    // The field of the cells with a margin of one gap all round.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QSize cellSize() const;
    int gap() const;
    Style style_ = Style::Digits12x17;
    int digits_ = 2;
    int min_ = 0;
    int max_ = 99;
    int value_ = 0;
};

} // namespace verbalux
