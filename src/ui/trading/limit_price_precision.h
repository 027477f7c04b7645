#pragma once
// The limit price field of the buy and sell screens takes as many decimals as the exchange accepts in a
// price of the pair (Kraken's "pair_decimals": one for XBT/EUR, more for coins worth cents). Until the
// exchange has said, or where it cannot say, the field takes MoneyFormat::kPriceDecimals.
#include <QString>

#include <functional>
#include <memory>

class IExchangeAPI;
class QLineEdit;
class QObject;

namespace LimitPricePrecision {

// The text with its decimal places cut to at most `decimals` (a point or comma marks them).
QString cut(const QString &text, int decimals);

// Asks the connector for the pair's price decimals; once known, the field's filter takes no more, a
// text already longer is cut, and onKnown hears the number. Bound to context's lifetime.
void follow(QObject *context, std::shared_ptr<IExchangeAPI> connector, const QString &pair, QLineEdit *field,
            std::function<void(int)> onKnown);

} // namespace LimitPricePrecision
