#pragma once
// A dot-matrix text display of a fixed number of character cells.

#include <QWidget>

namespace verbalux {

class LedMatrix : public QWidget {
    Q_OBJECT
public:
    explicit LedMatrix(int cells, QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const { return text_; }
    int cells() const { return cells_; }
    // Shows the text in proper case (first letter of each word upper case).
    void setProperCase(bool on);
    QString displayText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int cells_;
    bool properCase_ = false;
    QString text_;
};

} // namespace verbalux
