#pragma once
// A small round LED: red when lit, black when dark.

#include <QWidget>

namespace verbalux {

class Led : public QWidget {
    Q_OBJECT
public:
    explicit Led(QWidget* parent = nullptr);
    void setActive(bool on);
    bool active() const { return active_; }
    QSize sizeHint() const override { return QSize(13, 13); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    bool active_ = false;
};

} // namespace verbalux
