#pragma once
// The files and Word's text are single-byte Windows-1252 ("ANSI") text.

#include <QByteArray>
#include <QString>

namespace verbalux {

QString AnsiToQString(const QByteArray& ansi);
// Characters without a Windows-1252 form become '?'.
QByteArray QStringToAnsi(const QString& text);

} // namespace verbalux
