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

// The typed text read as a quantity: in the asset or, when !inBase, converted from fiat at price. Then cut
// to what the exchange accepts. Unreadable, negative or non-finite amounts give 0, so no negative or
// impossible quantity ever reaches an order.
CryptoAmountObject compute(const QString &text, bool inBase, const Names &names, double price, bool kraken);

} // namespace AmountEntry
