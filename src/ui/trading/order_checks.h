#pragma once
// The verdicts of the order screens, kept free of widgets so that every edge can be tried in a table:
// whether the slide-to-confirm control may submit, and the message under the amount field.
#include <QString>

#include <optional>

struct OrderVerdict
{
    bool disabled = true;
    QString message;
    bool operator==(const OrderVerdict &) const = default;
};

namespace BuyCheck {

// Largest total a single buy may have.
inline constexpr double kMaxPerOrder = 5000.0;

struct Input
{
    double amount = 0.0; // quantity of the asset
    double total = 0.0;  // its value in fiat (at the limit price once one is entered)
    bool inBase = false; // entered in the asset (else in fiat)
    bool amountTextEmpty = true;
    double price = 0.0;
    double ordermin = 0.0;
    double costmin = 0.0;
    std::optional<double> availableBalance; // none until the balance map arrived
    bool balanceFailed = false; // the balance map could not be loaded
    QString orderType = QStringLiteral("market");
    double limitPrice = 0.0;
    QString base;
    QString quote; // the quote currency's name as a person reads it ("EUR", not "ZEUR")
    QString currencySymbol; // the exchange's base currency symbol, e.g. "€"
};

// The price a quantity is worth at: the limit price once a limit order has one, else the market price.
double pricingPrice(const QString &orderType, double price, double limitPrice);

// Whether a price can value a quantity: finite and above 0. A ticker without a price reads as 0.
bool knownPrice(double price);

// The text while the price is not known.
QString unknownPriceText();

// No check runs while the market price is not known: a total worked out at 0 would pass the balance
// and the cap, and the market order would go out at the real price. Then the checks in order; a later
// message replaces an earlier one (limit over cap over balance over
// minimum cost). An amount of 0 or below, not finite or below ordermin ends the check at once, and so
// does a total that is not finite. The cap applies whether or not the balance is known; while the
// balance is unknown (or failed to load) the control stays refused. Comparisons are strict: a total of
// exactly the balance or exactly the cap passes.
OrderVerdict check(const Input &input);

// The amount text a percentage button fills in: p of the balance (as a quantity at price when entering
// in the asset, floored to the quantity decimals; in fiat floored to the currency's decimals). 100 %
// buys 99 %, so the fee still fits. None when nothing may change: the balance unknown, or entry in the
// asset without a price to divide by.
std::optional<QString> percentageText(std::optional<double> availableBalance, bool inBase, double price, int decimals,
                                      int fiatDecimals, double percentage);

} // namespace BuyCheck

namespace SellCheck {

struct Input
{
    double amount = 0.0; // quantity to sell
    bool inBase = false;
    double price = 0.0;
    double ordermin = 0.0;
    double costmin = 0.0;
    double held = 0.0; // the position's quantity
    bool busy = false;
    QString orderType = QStringLiteral("market");
    double limitPrice = 0.0;
    QString base;
    QString quote; // as a person reads it
    QString currencySymbol;
};

// An amount of 0 or below or not finite, and the first failing minimum, end the check; then an amount
// above the held quantity is refused, and a limit order without a limit price above 0. A running
// submission keeps the control refused.
OrderVerdict check(const Input &input);

// The quantity a percentage button sells: p of the held quantity floored to the decimals the exchange
// takes, in the asset whatever unit the field shows, so 100 % sells exactly what is held.
double percentageQuantity(double held, int decimals, double percentage);

// Kraken takes eight decimals and the amount field rounds to them: a position held with more decimals
// can then come out just above what is held. Such an amount is cut to eight decimals below the held
// quantity; a real excess (a whole step of 1e-8 or more) is left for the check to refuse.
double cutToHeld(double amount, double held, bool kraken);

} // namespace SellCheck
