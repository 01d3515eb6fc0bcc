#pragma once
// The position bar: a scroll bar that tells what moved it, as scroll codes, and
// always closes a move by the user with scEndScroll.

#include <QScrollBar>

namespace verbalux {

// What moved the position slider.
enum class TScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,
    scTrack,
    scTop,
    scBottom,
    scEndScroll,
};

// A move made while a mouse button is held on the bar (dragging the thumb,
// holding an arrow or the trough) reports its steps and ends with scEndScroll
// when the button is released. Every other move by the user (the wheel, keys,
// the bar's own context menu) ends with scEndScroll at once. The program's own
// setValue reports nothing.
class PositionBar : public QScrollBar {
    Q_OBJECT
public:
    explicit PositionBar(QWidget* parent = nullptr);

signals:
    void scrolled(verbalux::TScrollCode code, int position);

protected:
    // A new value repaints the bar only when the thumb moves by a pixel: the
    // position clock sets it many times for each pixel of a long recording.
    void sliderChange(SliderChange change) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void actionTaken(int action);
    // The held button is up (or can no longer come up here): close the move.
    void endPress();
    QRect thumbRect() const;

    bool pressed_ = false;
    bool pressMoved_ = false;
    bool inMenu_ = false;
    bool menuMoved_ = false;
    bool menuActed_ = false;
    QRect paintedThumb_;
};

} // namespace verbalux
