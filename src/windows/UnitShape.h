#pragma once
// The text-cursor indicator: a hand pointing right, kept above all windows.

#include <QWidget>

namespace verbalux {

class TFormShape : public QWidget {
    Q_OBJECT
public:
    TFormShape();

protected:
    void paintEvent(QPaintEvent*) override;
};

} // namespace verbalux
