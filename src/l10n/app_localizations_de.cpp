/*
 * Supplies the German wording behind the AppLocalizations interface. Plain texts are generated
 * from the shared list, while sentences that carry an amount, a count or an address are put
 * together by hand below.
 */
#include "l10n/app_localizations_de.h"

#include "core/number_format.h"

// Each list entry becomes one accessor body, and only its German column is used. That column must
// be a string literal, because QStringLiteral accepts nothing else.
#define TAVOLIN_TEXT(name, en, de) \
    QString AppLocalizationsDe::name() const { return QStringLiteral(de); }
#include "l10n/app_localizations_texts.h"
#undef TAVOLIN_TEXT

QString AppLocalizationsDe::wereSuccessfullyBought(const QString &asset, double amount) const
{
    return NumberFormat::shortest(amount) + u' ' + asset + QStringLiteral(" wurden erfolgreich GEKAUFT");
}

std::function<QString(QString)> AppLocalizationsDe::wasSuccessfullyPlaced() const
{
    // The lambda captures nothing, so the returned function does not depend on this object's
    // lifetime.
    return [](const QString &value) { return value + QStringLiteral(" wurde erfolgreich erfasst"); };
}

// The amount is the first parameter here but the second in wereSuccessfullyBought; the text puts
// it before the asset in both.
QString AppLocalizationsDe::wasSuccessfullyDeleted(double amount, const QString &asset) const
{
    return NumberFormat::shortest(amount) + u' ' + asset + QStringLiteral(" wurde erfolgreich gelöscht");
}

QString AppLocalizationsDe::wereSuccessfullySold(double amount, const QString &asset) const
{
    return NumberFormat::shortest(amount) + u' ' + asset + QStringLiteral(" wurden erfolgreich VERKAUFT");
}

QString AppLocalizationsDe::ordersWereSuccessfullySold(qint64 count) const
{
    // QString::number adds no grouping separators: 1200 is written as "1200".
    return QString::number(count) + QStringLiteral(" Orders wurden erfolgreich verkauft");
}

QString AppLocalizationsDe::krakenKeyPermissions(const QString &relayAddress) const
{
    // The key is named after the application, as in the English guide.
    return QStringLiteral("Für den Namen Tavolin eingeben und die Rechte QUERY, DEPOSIT, WITHDRAW, QUERY OPEN ORDERS & "
                          "TRADES, QUERY CLOSED ORDERS & TRADES, CREATE & MODIFY ORDERS, CANCEL AND CLOSE ORDERS. "
                          "Anschließend die IP Adresse ")
        + relayAddress + QStringLiteral(" eintragen.");
}
