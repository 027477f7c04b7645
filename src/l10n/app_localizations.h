#pragma once
// The user-facing texts in English and German. Screens ask AppLocalizations::current() (or the
// instance handed to them) and read one accessor per text; the plain texts are listed once, for both
// languages, in app_localizations_texts.h. Texts that screens show in one language only are not here.
#include <QLocale>
#include <QString>
#include <QStringList>

#include <functional>

class AppLocalizations
{
public:
    virtual ~AppLocalizations() = default;

    // The language code of the implementation: "en" or "de".
    virtual QString localeName() const = 0;

#define TAVOLIN_TEXT(name, en, de) virtual QString name() const = 0;
#include "l10n/app_localizations_texts.h"
#undef TAVOLIN_TEXT

    // "0.5 XBT were successfully BOUGHT": the amount in its shortest decimal text ("2.0" when whole).
    virtual QString wereSuccessfullyBought(const QString &asset, double amount) const = 0;
    // An operation of one value: English ignores the value, German writes it in front.
    virtual std::function<QString(QString)> wasSuccessfullyPlaced() const = 0;
    // A tracked position removed from the app.
    virtual QString wasSuccessfullyDeleted(double amount, const QString &asset) const = 0;
    // A position sold.
    virtual QString wereSuccessfullySold(double amount, const QString &asset) const = 0;
    // A batch sale of several positions.
    virtual QString ordersWereSuccessfullySold(qint64 count) const = 0;
    // The Kraken key guide's permission step, naming the relay's fixed client address.
    virtual QString krakenKeyPermissions(const QString &relayAddress) const = 0;

    // ---- Choice of the language ----
    // English for an English locale, German for any other: German is the first declared locale and
    // the fallback of every language the app has no texts for.
    static const AppLocalizations &forLocale(const QLocale &locale);
    // The first of the preferred languages (BCP 47 tags such as "fr-FR", "en-GB") that is English or
    // German decides; none of them: German.
    static const AppLocalizations &forPreferredLanguages(const QStringList &languages);
    // The system's preferred languages.
    static const AppLocalizations &forSystem();

    // The texts the application shows now; forSystem() until the application root sets them.
    static const AppLocalizations &current();
    static void setCurrent(const AppLocalizations &texts);

    // ---- The loader of the application root ----
    // True for the languages "en" and "de", whatever the country.
    static bool isSupported(const QLocale &locale);
    // The texts of a supported language; throws AppException for any other.
    static const AppLocalizations &load(const QLocale &locale);

    static const AppLocalizations &english();
    static const AppLocalizations &german();
};
