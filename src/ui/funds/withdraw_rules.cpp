/*
 * Turns the typed amount into a number, judges it against the balance and words the refusals. The
 * balance check reads the text through readAmount, while the fee check takes finished figures. No
 * state is kept between calls.
 */
#include "ui/funds/withdraw_rules.h"

#include "core/formatter.h"
#include "core/json.h"
#include "core/number_format.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

using PortfolioTexts::pick;

namespace WithdrawRules {

double readAmount(const QString &text)
{
    try {
        return formatter::doubleOrStringValue(Json(text.toStdString()));
    } catch (const std::exception &) {
        return 0.0;
    }
}

Verdict check(const QString &amountText, std::optional<double> knownBalance, const QString &currencySymbol)
{
    const double amount = readAmount(amountText);
    Verdict verdict;
    if (!knownBalance)
        return verdict;
    const double balance = *knownBalance;
    verdict.valid = amount < balance && amount >= kMinimum;
    if (verdict.valid || amountText.isEmpty())
        return verdict;
    // The minimum is tested first, so 3 against a balance of 2 names the minimum and not the
    // missing funds.
    if (amount < kMinimum)
        verdict.error = pick(QStringLiteral("Min withdrawal"), QStringLiteral("Mindestbetrag")) + QStringLiteral(": ")
                        + currencySymbol + NumberFormat::shortest(kMinimum);
    else if (amount > balance)
        verdict.error = pick(QStringLiteral("Insufficient funds"), QStringLiteral("Guthaben nicht ausreichend"))
                        + QStringLiteral(" (") + amountText + QStringLiteral(" < ")
                        + ColorNotifier::shared().formatCurrency(balance) + QLatin1Char(')');
    return verdict;
}

QString receiveError(double amount, double fee)
{
    // A fee equal to the amount is refused too: 5 less 5 is not above 0, while 5 less 4.5 leaves
    // 0.5.
    if (amount - fee > 0.0)
        return QString();
    return pick(QStringLiteral("The fee takes the whole amount: nothing would be paid out."),
                QStringLiteral("Die Gebühr übersteigt den Betrag: es würde nichts ausgezahlt."));
}

} // namespace WithdrawRules
