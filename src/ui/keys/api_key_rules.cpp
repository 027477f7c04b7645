/*
 * Stateless answers for the key form: the functions work only from their arguments and the
 * constants in AppConfig, so a screen may call them at any moment and in any order. The text
 * helpers clean or judge what was typed, the name checks lower-case the exchange name before they
 * compare, and the page address is a configured host joined to a path fixed here.
 */
#include "ui/keys/api_key_rules.h"

#include "app_config.h"

namespace ApiKeyRules {

QString replaceEscapedLineBreaks(const QString &text)
{
    if (!text.contains(QStringLiteral("\\n")))
        return text;
    QString replaced = text;
    // A, backslash, n, B (four characters) becomes A, line break, B (three): the text shrinks by
    // one for each replacement, and ManageAPIKeys counts on that difference to move its cursor.
    replaced.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return replaced;
}

bool showsRelayLine(const QString &secretText)
{
    return secretText.isEmpty();
}

bool showsPassphrase(const QString &exchangeName)
{
    return exchangeName.toLower() == QLatin1String("kucoin");
}

QString trimmedKeyText(const QString &text)
{
    // QString::trimmed takes every whitespace, line breaks and tabs included.
    return text.trimmed();
}

ApiPageHosts ApiPageHosts::fromSettings()
{
    return ApiPageHosts{
        QString::fromUtf8(AppConfig::krakenApiPageHost),  QString::fromUtf8(AppConfig::binanceApiPageHost),
        QString::fromUtf8(AppConfig::coinbaseApiPageHost), QString::fromUtf8(AppConfig::bitrueApiPageHost),
        QString::fromUtf8(AppConfig::kucoinApiPageHost),  QString::fromUtf8(AppConfig::bingxApiPageHost),
    };
}

QUrl apiKeyPageUrl(const QString &exchangeName, const ApiPageHosts &hosts)
{
    const QString name = exchangeName.toLower();
    QString host;
    QString rest;
    if (name == QLatin1String("kraken")) {
        host = hosts.kraken;
        rest = QStringLiteral("/app/settings/api");
    } else if (name == QLatin1String("binance")) {
        host = hosts.binance;
        rest = QStringLiteral("/en/my/settings/api-management");
    } else if (name == QLatin1String("coinbase")) {
        host = hosts.coinbase;
        rest = QStringLiteral("/access/api?keyType=trade&referrer=advanced_trade");
    } else if (name == QLatin1String("bitrue")) {
        host = hosts.bitrue;
        rest = QStringLiteral("/account/list_api");
    } else if (name == QLatin1String("kucoin")) {
        host = hosts.kucoin;
        rest = QStringLiteral("/account/api/create?activeTab=api");
    } else if (name == QLatin1String("bingx")) {
        host = hosts.bingx;
        rest = QStringLiteral("/en-us/account/api/");
    } else {
        return QUrl();
    }
    // The paths above all begin with a slash, so a host set as "host", "host/" or "host//" ends in
    // the same address.
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    return QUrl(host + rest);
}

QString relayAddress()
{
    return QString::fromUtf8(AppConfig::relayIp);
}

QString kucoinPassphrase()
{
    return QString::fromUtf8(AppConfig::kucoinPassphrase);
}

KeyStatus keyStatus(bool pairStored, std::optional<bool> lastTestPassed)
{
    // A test made on this form outranks the stored pair: with a pair stored and a last test of
    // false the answer is failed, not functional.
    if (lastTestPassed)
        return *lastTestPassed ? KeyStatus::functional : KeyStatus::failed;
    return pairStored ? KeyStatus::functional : KeyStatus::none;
}

} // namespace ApiKeyRules
