/*
 * Finds the qtbase translation for a language in a folder and attaches it to the application.
 */
#include "l10n/qt_translations.h"

#include "core/debug_log.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace QtTranslations {

QString installedFolder()
{
    return QLibraryInfo::path(QLibraryInfo::TranslationsPath);
}

bool install(QCoreApplication &app, const QString &language, const QString &folder)
{
    if (language == QStringLiteral("en"))
        return false; // Qt's texts are English already
    // Made a child of app because installTranslator takes no ownership; the object must outlive
    // the use of its texts.
    auto *translator = new QTranslator(&app);
    // For "de" the base name is "qtbase_de", to which Qt adds ".qm".
    if (!translator->load(QStringLiteral("qtbase_") + language, folder)) {
        debugLog(QStringLiteral("No Qt translation for \"") + language + QStringLiteral("\" in ") + folder);
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace QtTranslations
