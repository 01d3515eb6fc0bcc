#pragma once
// Reading a window as a person does: a screenshot of the real display, cut to
// the window, enlarged and read by OCR in both polarities, so that text the
// eye cannot tell from its background (black on black) reads as nothing.

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

namespace verbalux::screentext {

// The whole X display as the user sees it now.
QImage Screenshot();

// The words OCR finds in the picture, read dark-on-light and light-on-dark.
QString Read(const QImage& picture);

// Lower case, accents dropped, everything but letters, digits and ":/."
// turned into single blanks.
QString Normalised(const QString& text);

// Whether `phrase` occurs in `text` with at most one error in six characters
// (none in phrases shorter than six)
// (OCR misreads a letter now and then); both are normalised first.
bool Contains(const QString& text, const QString& phrase);

// The phrases of `wanted` that `text` lacks.
QStringList Missing(const QString& text, const QStringList& wanted);

} // namespace verbalux::screentext
