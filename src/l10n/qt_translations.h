#pragma once
// Qt's own texts (the buttons of standard dialogs, context menus of input fields) in the language the
// application speaks. They come from the translation files that Qt installs; English needs none.
#include <QString>

class QCoreApplication;

namespace QtTranslations {

// The folder Qt's translation files were installed to.
QString installedFolder();

// Installs Qt's translation for language ("de", "en") from folder into app. Answers false when there is
// nothing to install (English, or no file for the language): Qt then keeps its English texts.
bool install(QCoreApplication &app, const QString &language, const QString &folder = installedFolder());

} // namespace QtTranslations
