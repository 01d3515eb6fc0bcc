#pragma once
// The header file (.fii) beside a recording: one line of Windows-1252 text the
// bar shows above the interventions.

#include <QByteArray>
#include <QString>

namespace verbalux {

// The header shown for the bytes of a header file: the text before the first
// NUL, CR or LF, as Windows-1252.
QString HeaderLineText(const QByteArray& bytes);

} // namespace verbalux
