#pragma once
// The decisions of the amount field, free of any window: which names and decimals a pair gives, and
// how a typed text becomes the quantity reported to the order screens.
#include "model/crypto_amount_object.h"

#include <QString>

#include <optional>

class IExchangeAPI;
class Order;
class TickerInfo;

namespace AmountEntry {

inline constexpr int kDefaultDecimals = 3; // no pair known yet
inline constexpr int kPairlessBaseDecimals = 6; // switching to the asset without a pair
inline constexpr int kMissingLotDecimals = 2; // a pair without lot_decimals

struct Names
{
    QString base;
    QString quote;
    int decimals = kDefaultDecimals;
    bool hasPair = false;
};

// The names and quantity decimals of the position's pair, else the ticker's, else of neither (the base is
// then the coin's symbol and the quote the connector's base currency).
Names namesFor(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker,
               const QString &connectorQuoteName);

// The decimals in force after switching to entry in the asset.
int baseDecimals(const Names &names);

// Kraken takes up to eight decimals of any amount; the other exchanges take the pair's lot decimals.
bool isKraken(const IExchangeAPI &connector);
inline constexpr int kKrakenDecimals = 8;

// The decimals of a quantity as the exchange takes it: Kraken's eight, else the pair's lot decimals.
int exchangeDecimals(const Names &names, bool kraken);

// The decimals of an amount in the quote currency (two for the euro).
int fiatDecimals(const Names &names);

// A quantity as the amount field shows it in the unit it is in: in the asset at the exchange's
// decimals, in fiat its value at price at the currency's decimals. Never an exponent.
QString quantityText(double quantity, bool inBase, const Names &names, double price, bool kraken);

// The typed text read as a quantity: in the asset or, when !inBase, converted from fiat at price. Then cut
// (never rounded up) to the places the exchange accepts; a quantity converted from fiat costs at most the
// fiat typed, so an amount of exactly the balance or the cap passes their checks. Unreadable, negative or non-finite amounts give 0, so no negative or
// impossible quantity ever reaches an order. A total that is not finite stays so, for the checks to
// refuse it.
CryptoAmountObject compute(const QString &text, bool inBase, const Names &names, double price, bool kraken);

// The report for a quantity already worked out in the asset (a percentage of a holding): not cut a
// second time.
CryptoAmountObject exact(double quantity, bool inBase, double price);

} // namespace AmountEntry
