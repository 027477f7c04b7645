/*
 * Chooses between two shared text objects, one English and one German, and remembers which one the
 * application shows. The choosing functions differ in what they do with other languages: forLocale
 * and forPreferredLanguages fall back to German, while load throws.
 */
#include "l10n/app_localizations.h"

#include "core/exceptions.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"

namespace {

// Points at the texts without owning them; null until the first current() or setCurrent().
const AppLocalizations *currentTexts = nullptr;

} // namespace

const AppLocalizations &AppLocalizations::english()
{
    // Built on the first call and kept until the program ends, so references handed out stay
    // valid.
    static const AppLocalizationsEn texts;
    return texts;
}

const AppLocalizations &AppLocalizations::german()
{
    static const AppLocalizationsDe texts;
    return texts;
}

const AppLocalizations &AppLocalizations::forLocale(const QLocale &locale)
{
    return locale.language() == QLocale::English ? english() : german();
}

const AppLocalizations &AppLocalizations::forPreferredLanguages(const QStringList &languages)
{
    // Order decides: "fr-FR", "en-GB", "de-DE" skips French and returns English without looking at
    // German.
    for (const QString &tag : languages) {
        const QLocale::Language language = QLocale(tag).language();
        if (language == QLocale::English)
            return english();
        if (language == QLocale::German)
            return german();
    }
    return german();
}

const AppLocalizations &AppLocalizations::forSystem()
{
    return forPreferredLanguages(QLocale::system().uiLanguages());
}

const AppLocalizations &AppLocalizations::current()
{
    // The system is asked once at most; later changes to its languages have no effect here, and an
    // earlier setCurrent() skips the question altogether.
    if (!currentTexts)
        currentTexts = &forSystem();
    return *currentTexts;
}

void AppLocalizations::setCurrent(const AppLocalizations &texts)
{
    // Only the address is kept, so the object must outlive its use; english() and german() meet
    // this.
    currentTexts = &texts;
}

bool AppLocalizations::isSupported(const QLocale &locale)
{
    return locale.language() == QLocale::English || locale.language() == QLocale::German;
}

const AppLocalizations &AppLocalizations::load(const QLocale &locale)
{
    // There is no fallback here, unlike forLocale: a French locale reaches the throw. Checking
    // isSupported first avoids the exception.
    if (locale.language() == QLocale::German)
        return german();
    if (locale.language() == QLocale::English)
        return english();
    throw AppException(QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"%1\". This is likely "
                                      "an issue with the localizations generation tool. Please file an issue on GitHub "
                                      "with a reproducible sample app and the gen-l10n configuration that was used.")
                           .arg(locale.name()));
}
