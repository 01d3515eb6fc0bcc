/*
 * Installs Qt's Italian qtbase catalog from Qt's translations folder. The translator is owned by
 * app, and it is deleted at once when the catalog cannot be loaded.
 */
#include "platform/qt/QtTexts.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace verbalux {

bool InstallItalianQtTexts(QCoreApplication* app) {
    auto* translator = new QTranslator(app);
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"),
                          QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace verbalux
