/*
 * Two placement helpers: centring a window's frame on a screen, and computing the media list's
 * position, clamped so it stays within the screen.
 */
#include "windows/Placement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace verbalux {

void CentreOnScreen(QWidget* window, const QWidget* reference) {
    // Uses the reference's screen, or the primary screen; with neither available the window stays
    // where it is.
    const QScreen* screen =
        reference && reference->screen() ? reference->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize frame = window->frameGeometry().size();
    window->move(area.x() + (area.width() - frame.width()) / 2,
                 area.y() + (area.height() - frame.height()) / 2);
}

QPoint MediaListPlace(const QRect& screen, int barTop, const QSize& frame, int clientHeight) {
    QPoint at(screen.x() + 2, screen.y() + screen.height() - barTop + clientHeight + 10);
    // QRect::right() is x + width - 1, hence the +1. Example: a 1920x1080 screen, barTop 300,
    // client height 200: y = 1080 - 300 + 200 + 10 = 990; a 400-high frame is pulled back to 680.
    // std::max keeps each upper bound at or above the lower, so a frame bigger than the screen
    // lands at its top-left corner.
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - frame.height())));
    return at;
}

} // namespace verbalux
