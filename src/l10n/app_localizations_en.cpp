/*
 * Supplies the English wording with the same split as the German file: the shared list yields the
 * plain texts, and the functions below join values to fixed phrases.
 */
#include "l10n/app_localizations_en.h"

#include "core/number_format.h"

// The list is also expanded by both headers included above, each time with another meaning of the
// macro, so it must stay includable more than once. The #undef after it frees the name for the
// next use.
#define TAVOLIN_TEXT(name, en, de) \
    QString AppLocalizationsEn::name() const { return QStringLiteral(en); }
#include "l10n/app_localizations_texts.h"
#undef TAVOLIN_TEXT

QString AppLocalizationsEn::wereSuccessfullyBought(const QString &asset, double amount) const
{
    return NumberFormat::shortest(amount) + u' ' + asset + QStringLiteral(" were successfully BOUGHT");
}

std::function<QString(QString)> AppLocalizationsEn::wasSuccessfullyPlaced() const
{
    // The parameter is unnamed because the value is dropped: passing "0.5 XBT" still returns "was
    // successfully placed".
    return [](const QString &) { return QStringLiteral("was successfully placed"); };
}

QString AppLocalizationsEn::wasSuccessfullyDeleted(double amount, const QString &asset) const
{
    return NumberFormat::shortest(amount) + u' ' + asset + QStringLiteral(" was successfully deleted");
}

QString AppLocalizationsEn::wereSuccessfullySold(double amount, const QString &asset) const
{
    return NumberFormat::shortest(amount) + u' ' + asset + QStringLiteral(" were successfully SOLD");
}

QString AppLocalizationsEn::ordersWereSuccessfullySold(qint64 count) const
{
    return QString::number(count) + QStringLiteral(" orders were successfully sold");
}

QString AppLocalizationsEn::krakenKeyPermissions(const QString &relayAddress) const
{
    // The address ends the sentence, so nothing follows it, whereas the German text closes with a
    // verb.
    return QStringLiteral("For the name provide Tavolin and allow the permissions for  QUERY, DEPOSIT, WITHDRAW, QUERY OPEN "
                          "ORDERS & TRADES, QUERY CLOSED ORDERS & TRADES, CREATE & MODIFY ORDERS, CANCEL AND CLOSE "
                          "ORDERS. Finally set the ip to ")
        + relayAddress;
}
