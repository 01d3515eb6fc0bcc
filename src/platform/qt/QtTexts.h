#pragma once
// Qt's own texts (the buttons of message boxes, the file dialog, the context
// menus of text fields) in Italian, like the rest of the program, whatever
// the desktop's language.

class QCoreApplication;

namespace verbalux {

// Loads Qt's Italian translations into the application; false when they are
// not installed (the texts then stay in English).
bool InstallItalianQtTexts(QCoreApplication* app);

} // namespace verbalux
