/*
 * Turns the scroll bar's slider actions into scrolled signals with scroll codes, and makes sure
 * each move by the user ends with scEndScroll. actionTaken maps an action to a code and either
 * ends the move at once or, while a left or middle press is open, leaves the end to
 * mouseReleaseEvent, or to endPress if the bar is hidden or disabled first. During the context
 * menu, inMenu_, menuMoved_ and menuActed_ catch a value set without any action. sliderChange
 * skips repaints for value changes that leave the thumb where it was painted.
 */
#include "widgets/PositionBar.h"

#include <QApplication>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

namespace verbalux {

PositionBar::PositionBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    connect(this, &QAbstractSlider::actionTriggered, this, &PositionBar::actionTaken);
    // "Scroll here" in the context menu sets the value once the menu has closed,
    // without an action; the position clock may set it while the menu is open.
    connect(this, &QAbstractSlider::valueChanged, this, [this] {
        // Only changes made after the popup has gone count as the menu's own; a change while it is
        // still shown does not.
        if (inMenu_ && !QApplication::activePopupWidget())
            menuMoved_ = true;
    });
}

// The thumb as the current style lays it out for the present range and value, in widget pixels.
QRect PositionBar::thumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void PositionBar::sliderChange(SliderChange change) {
    if (change == SliderValueChange) {
        const QRect thumb = thumbRect();
        // Returning here skips the base call and with it the repaint; while the slider is held the
        // base is always called.
        if (thumb == paintedThumb_ && !isSliderDown())
            return;
        paintedThumb_ = thumb;
    } else {
        // Any other change (range, steps, orientation) forgets the painted thumb, so the next
        // value change always repaints.
        paintedThumb_ = QRect();
    }
    QScrollBar::sliderChange(change);
}

void PositionBar::actionTaken(int action) {
    TScrollCode code;
    switch (action) {
    case SliderSingleStepAdd:
        code = TScrollCode::scLineDown;
        break;
    case SliderSingleStepSub:
        code = TScrollCode::scLineUp;
        break;
    case SliderPageStepAdd:
        code = TScrollCode::scPageDown;
        break;
    case SliderPageStepSub:
        code = TScrollCode::scPageUp;
        break;
    case SliderToMinimum:
        code = TScrollCode::scTop;
        break;
    case SliderToMaximum:
        code = TScrollCode::scBottom;
        break;
    case SliderMove:
        code = TScrollCode::scTrack;
        break;
    // Actions with no code (such as SliderNoAction) report nothing.
    default:
        return;
    }
    // The new position is in sliderPosition(); value() follows after this.
    const int position = sliderPosition();
    emit scrolled(code, position);
    // Tells contextMenuEvent that the menu's command already ended its move, so no second
    // scEndScroll is sent.
    if (inMenu_)
        menuActed_ = true;
    // With a press open the end waits for the release; wheel, keys and menu commands end at once
    // at the same position.
    if (pressed_)
        pressMoved_ = true;
    else
        emit scrolled(TScrollCode::scEndScroll, position);
}

void PositionBar::mousePressEvent(QMouseEvent* event) {
    // Only the first of the two buttons opens a press; a second one pressed meanwhile neither
    // restarts it nor clears pressMoved_.
    if (!pressed_ && (event->button() == Qt::LeftButton || event->button() == Qt::MiddleButton)) {
        pressed_ = true;
        pressMoved_ = false;
    }
    QScrollBar::mousePressEvent(event);
}

void PositionBar::mouseReleaseEvent(QMouseEvent* event) {
    // Read before the base handler, which releases the slider.
    const bool dragging = isSliderDown();
    QScrollBar::mouseReleaseEvent(event);
    // buttons() no longer holds the released button, so the press ends only when the last of left
    // and middle comes up.
    if (!pressed_ || (event->buttons() & (Qt::LeftButton | Qt::MiddleButton)))
        return;
    // A drag that moved reports its final value; trough or arrow holds get only the scEndScroll
    // from endPress.
    if (dragging && pressMoved_)
        emit scrolled(TScrollCode::scPosition, value());
    endPress();
}

// Safe to call repeatedly: it ends a press once, and sends scEndScroll only if an action happened
// during it.
void PositionBar::endPress() {
    if (!pressed_)
        return;
    pressed_ = false;
    if (pressMoved_) {
        pressMoved_ = false;
        emit scrolled(TScrollCode::scEndScroll, value());
    }
}

void PositionBar::contextMenuEvent(QContextMenuEvent* event) {
    inMenu_ = true;
    menuMoved_ = false;
    menuActed_ = false;
    QScrollBar::contextMenuEvent(event);
    inMenu_ = false;
    // A command of the menu that took an action has been closed already.
    if (menuMoved_ && !menuActed_)
        emit scrolled(TScrollCode::scEndScroll, value());
}

void PositionBar::hideEvent(QHideEvent* event) {
    QScrollBar::hideEvent(event);
    // A hidden bar gets no release, so the open press is closed here.
    endPress();
}

void PositionBar::changeEvent(QEvent* event) {
    QScrollBar::changeEvent(event);
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        endPress();
}

} // namespace verbalux
