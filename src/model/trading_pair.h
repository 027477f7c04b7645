#pragma once
// The pair under which an exchange trades an asset: its names and the limits of an order.
#include "core/json.h"

#include <QDebug>
#include <QString>

#include <optional>

class TradingPair
{
public:
    qint64 id = -1;
    std::optional<QString> altname; // the pair's name in the exchange's requests
    std::optional<QString> wsname; // display name, base and quote joined by "/" or "-"
    std::optional<QString> base;
    std::optional<QString> quote;
    std::optional<qint64> lot_decimals; // decimals of an amount; 6 when the backend gives none
    double ordermin = 0.0; // smallest amount of the asset an order may have
    double costmin = 0.0; // smallest cost of an order in the quote currency

    // Fields: "id" integer (default -1); the four names optional texts; "lot_decimals" integer (default
    // 6); "ordermin" and "costmin" strict reals (default 0.0). Throws FormatException.
    static TradingPair fromJson(const Json &json);

    // The placeholder of loading screens and closed trades: id -1, altname and base empty, no wsname,
    // quote or lot_decimals.
    static TradingPair empty();

    // The quote currency's name for display: the second piece of wsname split at "/" (tested first) or
    // else at "-"; quote when wsname is absent or has neither.
    std::optional<QString> getHumanReadableQuoteName() const;

    QString toString() const;
};

QDebug operator<<(QDebug debug, const TradingPair &value);
