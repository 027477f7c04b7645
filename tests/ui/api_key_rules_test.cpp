// The pure rules of the API-key form and the steps of the setup guide.
#include "l10n/app_localizations.h"
#include "ui/keys/api_key_rules.h"
#include "ui/keys/tutorial_steps.h"
#include "ui/kit/ui_assets.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

TEST(ApiKeyRules, EscapedLineBreaksBecomeRealOnes)
{
    struct Case
    {
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        {QStringLiteral("-----BEGIN EC PRIVATE KEY-----\\nMHc\\n-----END EC PRIVATE KEY-----\\n"),
         QStringLiteral("-----BEGIN EC PRIVATE KEY-----\nMHc\n-----END EC PRIVATE KEY-----\n")},
        {QStringLiteral("plain+secret/=="), QStringLiteral("plain+secret/==")},
        {QStringLiteral("\\\\n"), QStringLiteral("\\\n")}, // only the last backslash pairs with n
        {QStringLiteral("a\\tb\\"), QStringLiteral("a\\tb\\")},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApiKeyRules::replaceEscapedLineBreaks(c.typed), c.kept) << c.typed.toStdString();
}

TEST(ApiKeyRules, RelayLineOnlyWhileTheSecretIsEmpty)
{
    EXPECT_TRUE(ApiKeyRules::showsRelayLine(QString()));
    EXPECT_FALSE(ApiKeyRules::showsRelayLine(QStringLiteral(" ")));
    EXPECT_FALSE(ApiKeyRules::showsRelayLine(QStringLiteral("s")));
}

TEST(ApiKeyRules, PassphraseOnlyForKucoin)
{
    for (const QString &name : {QStringLiteral("KuCoin"), QStringLiteral("kucoin"), QStringLiteral("KUCOIN")})
        EXPECT_TRUE(ApiKeyRules::showsPassphrase(name)) << name.toStdString();
    for (const QString &name : {QStringLiteral("Kraken"), QStringLiteral("Binance"), QStringLiteral("BingX"),
                                QStringLiteral("Bitrue"), QStringLiteral("Coinbase"), QString()})
        EXPECT_FALSE(ApiKeyRules::showsPassphrase(name)) << name.toStdString();
}

TEST(ApiKeyRules, KeyTextsLoseSurroundingBlanksAndLineBreaksOnly)
{
    EXPECT_EQ(ApiKeyRules::trimmedKeyText(QStringLiteral(" \t\r\nab c\nd \n")), QStringLiteral("ab c\nd"));
}

TEST(ApiKeyRules, TheStatusFollowsTheLastTestBeforeTheStoredPair)
{
    using ApiKeyRules::KeyStatus;
    const struct
    {
        bool stored;
        std::optional<bool> lastTest;
        KeyStatus status;
    } cases[] = {
        {false, std::nullopt, KeyStatus::none},
        {true, std::nullopt, KeyStatus::functional},
        {true, false, KeyStatus::failed}, // a stored pair does not outweigh the test that just failed
        {false, false, KeyStatus::failed},
        {false, true, KeyStatus::functional},
        {true, true, KeyStatus::functional},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ApiKeyRules::keyStatus(c.stored, c.lastTest), c.status)
            << c.stored << " " << (c.lastTest ? int(*c.lastTest) : -1);
}

TEST(ApiKeyRules, ApiKeyPageOfEachExchange)
{
    const ApiKeyRules::ApiPageHosts hosts{QStringLiteral("https://k.test/"), QStringLiteral("https://b.test"),
                                          QStringLiteral("https://c.test"), QStringLiteral("https://t.test"),
                                          QStringLiteral("https://u.test"), QStringLiteral("https://x.test")};
    struct Case
    {
        QString exchange;
        QString page;
    };
    const Case cases[] = {
        {QStringLiteral("Kraken"), QStringLiteral("https://k.test/app/settings/api")},
        {QStringLiteral("binance"), QStringLiteral("https://b.test/en/my/settings/api-management")},
        {QStringLiteral("Coinbase"), QStringLiteral("https://c.test/access/api?keyType=trade&referrer=advanced_trade")},
        {QStringLiteral("Bitrue"), QStringLiteral("https://t.test/account/list_api")},
        {QStringLiteral("KuCoin"), QStringLiteral("https://u.test/account/api/create?activeTab=api")},
        {QStringLiteral("BingX"), QStringLiteral("https://x.test/en-us/account/api/")},
        {QStringLiteral("Bitstamp"), QString()},
        {QString(), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ApiKeyRules::apiKeyPageUrl(c.exchange, hosts).toString(), c.page) << c.exchange.toStdString();
    // The built-in hosts give a full https address.
    EXPECT_EQ(ApiKeyRules::apiKeyPageUrl(QStringLiteral("kraken")).scheme(), QStringLiteral("https"));
}

TEST(TutorialSteps, KrakenInAnyCaseFiveStepsWithTexts)
{
    const AppLocalizations &en = AppLocalizations::english();
    for (const QString &name : {QStringLiteral("Kraken"), QStringLiteral("KRAKEN"), QStringLiteral("kraken")}) {
        const QList<TutorialStepData> steps = tutorialSteps(name, en, QStringLiteral("198.51.100.7"));
        ASSERT_EQ(steps.size(), 5) << name.toStdString();
        EXPECT_EQ(steps.first(), (TutorialStepData{1, QStringLiteral("assets/images/tutorial/kraken/kraken-step-01.png"),
                                                   QStringLiteral("Sign in with your kraken account or create a new one")}));
        EXPECT_EQ(steps.at(4).image, QStringLiteral("assets/images/tutorial/kraken/kraken-step-05.png"));
    }
}

TEST(TutorialSteps, KeyNameAndRelayAddressFollowTheLanguage)
{
    const QString relay = QStringLiteral("198.51.100.7");
    const QString en = tutorialSteps(QStringLiteral("kraken"), AppLocalizations::english(), relay).at(3).text;
    const QString de = tutorialSteps(QStringLiteral("kraken"), AppLocalizations::german(), relay).at(3).text;
    EXPECT_TRUE(en.startsWith(QStringLiteral("For the name provide Tavolin and allow the permissions for  QUERY,")));
    EXPECT_TRUE(en.endsWith(QStringLiteral("Finally set the ip to 198.51.100.7")));
    EXPECT_TRUE(de.startsWith(QStringLiteral("Für den Namen Tavolin eingeben")));
    EXPECT_TRUE(de.endsWith(QStringLiteral("Anschließend die IP Adresse 198.51.100.7 eintragen.")));

    const QString coinbase = tutorialSteps(QStringLiteral("Coinbase"), AppLocalizations::english(), relay).at(1).text;
    EXPECT_TRUE(coinbase.endsWith(QStringLiteral("allowed IP address to  198.51.100.7"))) << coinbase.toStdString();
    EXPECT_EQ(tutorialSteps(QStringLiteral("coinbase"), AppLocalizations::german(), relay).at(0).text,
              QStringLiteral("Drücke auf den Link (nochmal) - um direkt in die API Key Settings zu gelangen"));
}

TEST(TutorialSteps, BinanceShowsPicturesOnlyAndOtherExchangesNothing)
{
    const QList<TutorialStepData> binance = tutorialSteps(QStringLiteral("Binance"), AppLocalizations::english(), {});
    ASSERT_EQ(binance.size(), 9);
    for (const TutorialStepData &step : binance)
        EXPECT_TRUE(step.text.isEmpty());
    EXPECT_EQ(binance.at(8).image, QStringLiteral("assets/images/tutorial/binance/binance-step-09.png"));
    for (const QString &name : {QStringLiteral("KuCoin"), QStringLiteral("BingX"), QStringLiteral("Bitrue"), QString()})
        EXPECT_TRUE(tutorialSteps(name, AppLocalizations::english(), {}).isEmpty()) << name.toStdString();
}

TEST(TutorialSteps, EveryPictureIsCompiledIn)
{
    ensureUiAssets();
    int pictures = 0;
    for (const QString &name : {QStringLiteral("kraken"), QStringLiteral("binance"), QStringLiteral("coinbase")}) {
        for (const TutorialStepData &step : tutorialSteps(name, AppLocalizations::german(), QStringLiteral("x"))) {
            const QString resource = TutorialSteps::resourcePath(step.image);
            EXPECT_TRUE(QFile::exists(resource)) << resource.toStdString();
            ++pictures;
        }
    }
    EXPECT_GT(pictures, 0);
}

} // namespace
