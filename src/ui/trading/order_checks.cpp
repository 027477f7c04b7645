#include "ui/trading/order_checks.h"

#include "core/formatter.h"
#include "core/number_format.h"
#include "core/pnl_format.h"
#include "ui/portfolio/portfolio_texts.h"

#include <cmath>

using PortfolioTexts::pick;

namespace BuyCheck {

OrderVerdict check(const Input &in)
{
    if (in.ordermin > in.amount || in.amount == 0.0) {
        const QString message =
            in.inBase ? pick(QStringLiteral("Minimum count"), QStringLiteral("Mindestmenge")) + QStringLiteral(": ")
                            + NumberFormat::shortest(in.ordermin) + QLatin1Char(' ') + in.base
                      : pick(QStringLiteral("Minimum price"), QStringLiteral("Mindestpreis")) + QStringLiteral(": ")
                            + PnlFormat::formatCurrency(in.ordermin * in.price) + QLatin1Char(' ') + in.quote;
        return {true, message};
    }
    const double t = in.amount * in.price;
    QString message;
    if (in.costmin > t)
        message = pick(QStringLiteral("Minimum amount"), QStringLiteral("Mindestmenge")) + QStringLiteral(": ")
                  + in.currencySymbol + NumberFormat::shortest(in.costmin);
    if (in.availableBalance) {
        if (in.total > *in.availableBalance)
            message = pick(QStringLiteral("The total value is greater than the available balance"),
                           QStringLiteral("Der Gesamtwert ist höher als das verfügbare Guthaben"))
                      + QStringLiteral(": ") + NumberFormat::shortest(*in.availableBalance);
        if (in.total > kMaxPerOrder)
            message = QStringLiteral("Currently there is a max per order buy amount: ") + PnlFormat::formatCurrency(kMaxPerOrder)
                      + in.currencySymbol;
    }
    if (in.orderType == QLatin1String("limit")) {
        if (in.limitPrice > in.price)
            message = pick(QStringLiteral("Limit price can't be higher than current price"),
                           QStringLiteral("Der Limit Preis darf nicht höher sein als der aktuelle Preis"));
        // A limit order without a price would be sent at 0: it needs one.
        else if (!(in.limitPrice > 0.0))
            message = pick(QStringLiteral("Enter a limit price"), QStringLiteral("Limit Preis eingeben"));
    }
    return {!message.isEmpty() || in.amountTextEmpty, message};
}

std::optional<QString> percentageText(std::optional<double> availableBalance, bool inBase, double price, int decimals,
                                      double percentage)
{
    if (!availableBalance)
        return std::nullopt;
    if (inBase && !(price > 0.0))
        return std::nullopt; // no price yet: there is no quantity to work out
    const double v = inBase ? *availableBalance / price : *availableBalance;
    const double p = percentage >= 100.0 ? 99.0 : percentage;
    const double value = formatter::getPercentRounded(decimals, v, p);
    return QString::number(value, 'f', std::max(0, decimals));
}

} // namespace BuyCheck

namespace SellCheck {

OrderVerdict check(const Input &in)
{
    if (in.ordermin > in.amount || (in.amount == 0.0 && in.kraken)) {
        const QString message =
            in.inBase ? pick(QStringLiteral("Minimum count"), QStringLiteral("Mindestmenge")) + QStringLiteral(": ")
                            + NumberFormat::shortest(in.ordermin) + QLatin1Char(' ') + in.base
                      : pick(QStringLiteral("Minimum price"), QStringLiteral("Mindestpreis")) + QStringLiteral(": ")
                            + PnlFormat::formatCurrency(in.ordermin * in.price) + QLatin1Char(' ') + in.quote;
        return {true, message};
    }
    if (in.inBase) {
        if (in.amount < in.costmin / in.price)
            return {true, pick(QStringLiteral("Minimum count"), QStringLiteral("Mindestmenge")) + QStringLiteral(": ")
                              + NumberFormat::plainFormat().format(in.costmin / in.price) + QLatin1Char(' ') + in.base};
    } else if (in.costmin > in.amount * in.price) {
        return {true, pick(QStringLiteral("Minimum count"), QStringLiteral("Mindestmenge")) + QStringLiteral(": ")
                          + in.currencySymbol + PnlFormat::formatCurrency(in.costmin + 0.01)};
    }
    const bool over = in.amount > in.held;
    const QString message = over ? QStringLiteral("Nicht genügend Guthaben (") + PnlFormat::formatCurrency(in.held)
                                       + QLatin1Char('<') + NumberFormat::shortest(in.amount) + QLatin1Char(')')
                                 : QString();
    // A limit order without a price would be sent at 0: it needs one.
    if (message.isEmpty() && in.orderType == QLatin1String("limit") && !(in.limitPrice > 0.0))
        return {true, pick(QStringLiteral("Enter a limit price"), QStringLiteral("Limit Preis eingeben"))};
    return {in.busy || over || !message.isEmpty(), message};
}

QString percentageText(double held, bool inBase, double price, int decimals, double percentage)
{
    const double base = inBase ? held : held * price;
    return NumberFormat::shortest(formatter::getPercentRounded(decimals, base, percentage));
}

double cutToHeld(double amount, double held, bool kraken)
{
    if (!kraken || !(amount > held))
        return amount;
    const double onGrid = formatter::floorToPrecision(8, held);
    if (onGrid == held || amount - held >= 1e-8)
        return amount;
    return onGrid;
}

} // namespace SellCheck
