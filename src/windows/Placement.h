#pragma once
// Where the program's windows go on the screen.

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace verbalux {

// Moves a window so that its frame is centred on the screen that shows
// `reference` (the primary screen without one). Call before it is shown.
void CentreOnScreen(QWidget* window, const QWidget* reference);

// The media list's place: two pixels from the left edge, its top at the screen
// height minus the bar's top plus the list's client height plus 10, pulled
// back inside the screen when that would put any part of it outside.
QPoint MediaListPlace(const QRect& screen, int barTop, const QSize& frame, int clientHeight);

} // namespace verbalux
