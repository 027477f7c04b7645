/*
 * Checks how the application picks between English and German and what the chosen texts say. The
 * choice is tested from one locale, from an ordered list of preferred languages and through the
 * strict loader, which throws where the other two fall back to German. The text tests then compare
 * inserted amounts and fixed wording in both languages. The last test changes the shared current
 * language and has to put it back for the tests after it.
 */
#include "core/exceptions.h"
#include "l10n/app_localizations.h"
#include "l10n/app_localizations_de.h"
#include "l10n/app_localizations_en.h"

#include "support/qt_printers.h"

#include <gtest/gtest.h>

// Only the language part of the locale counts, not the country. German is the fallback, so French,
// Japanese and even the "C" locale give "de".
TEST(AppLocalizationsChoice, EnglishForEnglishLocalesGermanForEveryOther)
{
    const struct
    {
        const char *locale;
        const char *expected;
    } cases[] = {
        {"en_GB", "en"}, {"en_US", "en"}, {"en_AU", "en"}, {"de_CH", "de"}, {"de_AT", "de"},
        {"de_DE", "de"}, {"fr_FR", "de"}, {"it_IT", "de"}, {"ja_JP", "de"}, {"C", "de"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AppLocalizations::forLocale(QLocale(QString::fromLatin1(c.locale))).localeName(),
                  QString::fromLatin1(c.expected))
            << c.locale;
    }
}

// The list is searched in order and other languages are passed over: fr-FR, en-US gives English,
// but fr-FR, de-AT, en-US stops at de-AT. An empty list gives German.
TEST(AppLocalizationsChoice, FirstEnglishOrGermanPreferredLanguageDecides)
{
    const struct
    {
        QStringList languages;
        const char *expected;
    } cases[] = {
        {{"en-GB"}, "en"},
        {{"de-CH"}, "de"},
        {{"fr-FR"}, "de"},
        {{"fr-FR", "en-US"}, "en"},
        {{"fr-FR", "de-AT", "en-US"}, "de"},
        {{"en-US", "de-DE"}, "en"},
        {{}, "de"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(AppLocalizations::forPreferredLanguages(c.languages).localeName(), QString::fromLatin1(c.expected))
            << c.languages.join(u',').toStdString();
    }
}

TEST(AppLocalizationsLoader, SupportsEnglishAndGermanWhateverTheCountry)
{
    for (const char *name : {"en_US", "en_GB", "de_AT", "de_DE", "de_CH"})
        EXPECT_TRUE(AppLocalizations::isSupported(QLocale(QString::fromLatin1(name)))) << name;
    // There is no fallback here: French is reported as unsupported, although forLocale() would
    // answer it with German.
    EXPECT_FALSE(AppLocalizations::isSupported(QLocale(QStringLiteral("fr_FR"))));

    EXPECT_EQ(AppLocalizations::load(QLocale(QStringLiteral("de_DE"))).cancel(), QStringLiteral("Zurück"));
    EXPECT_EQ(AppLocalizations::load(QLocale(QStringLiteral("en_GB"))).cancel(), QStringLiteral("Cancel"));
}

TEST(AppLocalizationsLoader, LoadOfAnUnsupportedLocaleThrowsNamingIt)
{
    // The exception is caught by hand because its message is checked too. FAIL() ends the test if
    // load() returns normally.
    try {
        AppLocalizations::load(QLocale(QStringLiteral("fr_FR")));
        FAIL() << "no exception";
    } catch (const AppException &e) {
        // Only the start of the message is compared, so the advice that follows it may be
        // reworded.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("AppLocalizations.delegate failed to load unsupported locale \"fr_FR\". ")))
            << e.message().toStdString();
    }
}

// Amounts are written in their shortest form, with ".0" kept on whole numbers: 2 becomes "2.0" and
// 0.0000001 becomes "1e-7".
TEST(AppLocalizationsTexts, ArgumentsAreInsertedWithShortestAmounts)
{
    const AppLocalizations &en = AppLocalizations::english();
    const AppLocalizations &de = AppLocalizations::german();
    EXPECT_EQ(en.wereSuccessfullyBought(QStringLiteral("XBT"), 0.5), QStringLiteral("0.5 XBT were successfully BOUGHT"));
    EXPECT_EQ(en.wereSuccessfullyBought(QStringLiteral("XBT"), 2), QStringLiteral("2.0 XBT were successfully BOUGHT"));
    EXPECT_EQ(de.wereSuccessfullyBought(QStringLiteral("XBT"), 0.0000001),
              QStringLiteral("1e-7 XBT wurden erfolgreich GEKAUFT"));

    // This text comes as a callable taking the order's name. English leaves the name out of its
    // result, while German puts it in front.
    EXPECT_EQ(en.wasSuccessfullyPlaced()(QStringLiteral("Limit order")), QStringLiteral("was successfully placed"));
    EXPECT_EQ(de.wasSuccessfullyPlaced()(QStringLiteral("Limit order")),
              QStringLiteral("Limit order wurde erfolgreich erfasst"));

    // The amount comes before the symbol here and in wereSuccessfullySold, the reverse of
    // wereSuccessfullyBought.
    EXPECT_EQ(en.wasSuccessfullyDeleted(1.25, QStringLiteral("ETH")), QStringLiteral("1.25 ETH was successfully deleted"));
    EXPECT_EQ(de.wasSuccessfullyDeleted(3, QStringLiteral("ETH")), QStringLiteral("3.0 ETH wurde erfolgreich gelöscht"));
    EXPECT_EQ(en.wereSuccessfullySold(10, QStringLiteral("ADA")), QStringLiteral("10.0 ADA were successfully SOLD"));
    EXPECT_EQ(de.wereSuccessfullySold(0.1, QStringLiteral("ADA")), QStringLiteral("0.1 ADA wurden erfolgreich VERKAUFT"));
    // A number of orders is a count, not an amount, so it prints as "3" and not "3.0".
    EXPECT_EQ(en.ordersWereSuccessfullySold(3), QStringLiteral("3 orders were successfully sold"));
    EXPECT_EQ(de.ordersWereSuccessfullySold(3), QStringLiteral("3 Orders wurden erfolgreich verkauft"));

    // Only the ending is compared, as that is where the address is inserted.
    EXPECT_TRUE(en.krakenKeyPermissions(QStringLiteral("203.0.113.10"))
                    .endsWith(QStringLiteral("CANCEL AND CLOSE ORDERS. Finally set the ip to 203.0.113.10")));
    EXPECT_TRUE(de.krakenKeyPermissions(QStringLiteral("203.0.113.10"))
                    .endsWith(QStringLiteral("Anschließend die IP Adresse 203.0.113.10 eintragen.")));
}

TEST(AppLocalizationsTexts, LetterForLetterInBothLanguages)
{
    const AppLocalizationsEn en;
    const AppLocalizationsDe de;
    // Trailing spaces, as in "PNL " and "Return to ", belong to the texts and are compared as
    // well.
    const struct
    {
        // Pointing at the base class member lets one table row serve both objects; each answers
        // with its own language.
        QString (AppLocalizations::*text)() const;
        const char *english;
        const char *german;
    } cases[] = {
        {&AppLocalizations::resetPassword, "Reset password", "Passwort vergessen"},
        {&AppLocalizations::resetPasswordQuestion, "Reset password?", "Passwort zurücksetzen?"},
        {&AppLocalizations::delete_, "Remove", "Entfernen"},
        {&AppLocalizations::signIn, "Login", "Anmelden"},
        {&AppLocalizations::notRealizedProfitExplaination, "This is the not realized profit.",
         "Das ist der nicht realisierte Gewinn"},
        {&AppLocalizations::pnl, "PNL ", "PNL "},
        {&AppLocalizations::ok, "Ok", "Ok"},
        {&AppLocalizations::returnTo, "Return to ", "Zurück zum "},
        {&AppLocalizations::sell, "Sell", "Verkaufen"},
        {&AppLocalizations::openOrdersExplanation, "Here are orders which have not been filled yet and are therefore open. ",
         "Hier sind Orders welche noch nicht ausgeführt worden sind und daher offen sind. "},
        {&AppLocalizations::tradeHistoryExplanation, "Here are the trades which have already been executed. (history)",
         "Hier sind die Trades welche bereits ausgeführt worden sind. (historisch)"},
        {&AppLocalizations::apiKeyMustBeSet, "API Key must be set", "API Key muss gesetzt werden"},
    };
    for (const auto &c : cases) {
        // The literals hold UTF-8. Read as Latin-1, the "ü" in "zurücksetzen" would become two
        // characters and the comparison would fail.
        EXPECT_EQ((en.*c.text)(), QString::fromUtf8(c.english));
        EXPECT_EQ((de.*c.text)(), QString::fromUtf8(c.german));
    }
    // The German description also opens with an English sentence.
    EXPECT_TRUE(de.aboutDescription().startsWith(QStringLiteral("Tavolin, your ultimate cryptocurrency tracking app! With")));
    EXPECT_EQ(en.aboutDescription().count(u'\n'), 3);
}

TEST(AppLocalizationsTexts, CurrentCanBeReplacedByTheApplicationRoot)
{
    // Kept so that the last line can restore it. The checks between are EXPECTs, which let the
    // test run on after a failure, so the restore is still reached.
    const AppLocalizations &before = AppLocalizations::current();
    AppLocalizations::setCurrent(AppLocalizations::english());
    EXPECT_EQ(AppLocalizations::current().settings(), QStringLiteral("Settings"));
    AppLocalizations::setCurrent(AppLocalizations::german());
    EXPECT_EQ(AppLocalizations::current().settings(), QStringLiteral("Einstellungen"));
    AppLocalizations::setCurrent(before);
}
