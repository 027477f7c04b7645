/*
 * Decides whether a buy or sell order may be sent and which message the form shows, and works out
 * the amounts behind the percentage choices. The functions keep no state: a verdict depends on the
 * input, apart from the language of its texts, and consists of a blocked flag and a message that
 * may be empty. Both sides value a limit order at its limit price. They differ in precedence:
 * after its first checks the buy side lets a later message replace an earlier one, while the sell
 * side stops at the first failure.
 */
#include "ui/trading/order_checks.h"

#include "core/decimal_text.h"
#include "core/formatter.h"
#include "core/money_format.h"
#include "core/number_format.h"
#include "core/pnl_format.h"
#include "ui/kit/portfolio_texts.h"

#include <algorithm>
#include <cmath>

using PortfolioTexts::pick;

namespace {

// The minimum is held as a quantity, so a form in quote currency needs it multiplied: 0.002 at a
// price of 50000 is named as 100.
QString minimumMessage(bool inBase, double ordermin, double price, const QString &base, const QString &quote)
{
    if (inBase)
        return pick(QStringLiteral("Minimum count"), QStringLiteral("Mindestmenge")) + QStringLiteral(": ")
               + NumberFormat::shortest(ordermin) + QLatin1Char(' ') + base;
    return pick(QStringLiteral("Minimum price"), QStringLiteral("Mindestpreis")) + QStringLiteral(": ")
           + MoneyFormat::money(ordermin * price, MoneyFormat::currencyDecimals(quote)) + QLatin1Char(' ') + quote;
}

// Needed beside the comparison with ordermin, which lets through NaN, and also 0 when the minimum
// itself is 0.
bool usableAmount(double amount)
{
    return std::isfinite(amount) && amount > 0.0;
}

} // namespace

namespace BuyCheck {

// While the limit field is empty, zero or not a number, a limit order is valued at the current
// price, so the minimum checks still have something to work with.
double pricingPrice(const QString &orderType, double price, double limitPrice)
{
    if (orderType == QLatin1String("limit") && std::isfinite(limitPrice) && limitPrice > 0.0)
        return limitPrice;
    return price;
}

bool knownPrice(double price)
{
    return std::isfinite(price) && price > 0.0;
}

QString unknownPriceText()
{
    return pick(QStringLiteral("The price is not known yet. Please wait a moment."),
                QStringLiteral("Der Preis ist noch nicht bekannt. Bitte einen Moment warten."));
}

OrderVerdict check(const Input &in)
{
    if (!knownPrice(in.price))
        return {true, unknownPriceText()};
    const double at = pricingPrice(in.orderType, in.price, in.limitPrice);
    if (in.ordermin > in.amount || !usableAmount(in.amount))
        return {true, minimumMessage(in.inBase, in.ordermin, at, in.base, in.quote)};
    // A pasted amount of hundreds of digits has no finite value: nothing may be sent for it.
    if (!std::isfinite(in.total))
        return {true, pick(QStringLiteral("Enter a valid amount"), QStringLiteral("Gültige Menge eingeben"))};
    const int fiatDecimals = MoneyFormat::currencyDecimals(in.quote);
    // Valued at the limit price where there is one: 0.01 at a limit of 400 is 4 and misses a
    // costmin of 5, though at a current price of 500 it would reach it.
    const double t = in.amount * at;
    // From here on the last failing check wins. A total above the balance replaces the costmin
    // message, and a wrong limit price replaces both.
    QString message;
    if (in.costmin > t)
        message = pick(QStringLiteral("Minimum amount"), QStringLiteral("Mindestmenge")) + QStringLiteral(": ")
                  + in.currencySymbol + MoneyFormat::money(in.costmin, fiatDecimals);
    // A balance still loading matches neither branch: it gives no message, but the return below
    // keeps the order blocked.
    if (in.availableBalance) {
        if (in.total > *in.availableBalance)
            message = pick(QStringLiteral("The total value is greater than the available balance"),
                           QStringLiteral("Der Gesamtwert ist höher als das verfügbare Guthaben"))
                      + QStringLiteral(": ") + MoneyFormat::money(*in.availableBalance, fiatDecimals);
    } else if (in.balanceFailed) {
        message = pick(QStringLiteral("The available balance could not be loaded. Please open this page again."),
                       QStringLiteral("Das verfügbare Guthaben konnte nicht geladen werden. Bitte öffne die Seite erneut."));
    }
    if (in.total > kMaxPerOrder)
        message = QStringLiteral("Currently there is a max per order buy amount: ") + PnlFormat::formatCurrency(kMaxPerOrder)
                  + in.currencySymbol;
    if (in.orderType == QLatin1String("limit")) {
        // A limit price that is not a number fails this comparison and is caught by the negated
        // one below.
        if (in.limitPrice > in.price)
            message = pick(QStringLiteral("Limit price can't be higher than current price"),
                           QStringLiteral("Der Limit Preis darf nicht höher sein als der aktuelle Preis"));
        // A limit order without a price would be sent at 0: it needs one.
        else if (!(in.limitPrice > 0.0))
            message = pick(QStringLiteral("Enter a limit price"), QStringLiteral("Limit Preis eingeben"));
    }
    // Until the balance is known nothing says the order can be paid: the control waits for it.
    return {!message.isEmpty() || in.amountTextEmpty || !in.availableBalance, message};
}

std::optional<QString> percentageText(std::optional<double> availableBalance, bool inBase, double price, int decimals,
                                      int fiatDecimals, double percentage)
{
    if (!availableBalance)
        return std::nullopt;
    if (inBase && !(price > 0.0))
        return std::nullopt; // no price yet: there is no quantity to work out
    // In base currency the balance first becomes a quantity: 200 at a price of 50 is 4.
    const double v = inBase ? *availableBalance / price : *availableBalance;
    // A full 100 % is worked out as 99 %, so part of the balance stays unspent.
    const double p = percentage >= 100.0 ? 99.0 : percentage;
    const int places = std::max(0, inBase ? decimals : fiatDecimals);
    double value = 0.0;
    try {
        value = formatter::getPercentRounded(places, v, p);
    } catch (const std::exception &) {
        return std::nullopt;
    }
    // Fixed notation, because a small quantity could otherwise come out with an exponent.
    return QString::number(value, 'f', places);
}

} // namespace BuyCheck

namespace SellCheck {

OrderVerdict check(const Input &in)
{
    const double at = BuyCheck::pricingPrice(in.orderType, in.price, in.limitPrice);
    if (in.ordermin > in.amount || !usableAmount(in.amount))
        return {true, minimumMessage(in.inBase, in.ordermin, at, in.base, in.quote)};
    if (in.inBase) {
        // The minimum cost is turned into a quantity to match the unit of the message: a costmin
        // of 5 at a price of 50 asks for at least 0.1.
        if (in.amount < in.costmin / at)
            return {true, pick(QStringLiteral("Minimum count"), QStringLiteral("Mindestmenge")) + QStringLiteral(": ")
                              + NumberFormat::plainFormat().format(in.costmin / at) + QLatin1Char(' ') + in.base};
    } else if (in.costmin > in.amount * at) {
        return {true, pick(QStringLiteral("Minimum count"), QStringLiteral("Mindestmenge")) + QStringLiteral(": ")
                          + in.currencySymbol
                          + MoneyFormat::money(in.costmin + 0.01, MoneyFormat::currencyDecimals(in.quote))};
    }
    // Selling exactly the holding is allowed. The message for too much also comes before the one
    // for a missing limit price.
    const bool over = in.amount > in.held;
    const QString message = over ? QStringLiteral("Nicht genügend Guthaben (") + PnlFormat::formatCurrency(in.held)
                                       + QLatin1Char('<') + NumberFormat::shortest(in.amount) + QLatin1Char(')')
                                 : QString();
    // A limit order without a price would be sent at 0: it needs one.
    if (message.isEmpty() && in.orderType == QLatin1String("limit") && !(in.limitPrice > 0.0))
        return {true, pick(QStringLiteral("Enter a limit price"), QStringLiteral("Limit Preis eingeben"))};
    return {in.busy || over || !message.isEmpty(), message};
}

// A broken percentage is rounded down and kept within 0 to 100, so 33.9 counts as 33. Unlike the
// buy side, 100 stays 100, so the holding can be sold in full.
double percentageQuantity(double held, int decimals, double percentage)
{
    // In whole units of the lot, never through a product of doubles: 75 % of 0.3 is 0.225, not the
    // 0.22499999 that 0.3 * 75 / 100 cuts to, and no share comes out a unit above the holding.
    const int percent = int(std::clamp(std::floor(percentage), 0.0, 100.0));
    return DecimalText::toDouble(DecimalText::percentOf(held, decimals, percent));
}

// Takes back an excess smaller than one unit of the eighth decimal. With 1.234567891 held and
// 1.23456790 entered, the excess is 0.000000009 and the result is 1.23456789. Larger excesses are
// returned unchanged, so check() can still report them.
double cutToHeld(double amount, double held, bool kraken)
{
    if (!kraken || !(amount > held))
        return amount;
    const double onGrid = formatter::floorToPrecision(8, held);
    // A holding that already lies on the eight-decimal grid has no hidden remainder, so anything
    // above it is a real excess and stays.
    if (onGrid == held || amount - held >= 1e-8)
        return amount;
    return onGrid;
}

} // namespace SellCheck
