#pragma once
// The fee schedule of one pair: tiers of [trading volume from which the tier applies, fee in percent].
#include "core/json.h"

#include <QList>
#include <QPair>
#include <QString>

class OrderFees
{
public:
    using Tier = QPair<double, double>; // volume, percent

    OrderFees() = default;
    OrderFees(QString name, QList<Tier> fees) : name(std::move(name)), fees(std::move(fees)) {}

    QString name; // empty when read from the exchange's JSON
    QList<Tier> fees;

    static OrderFees empty() { return OrderFees(); }
    // "fees" and "fees_maker" must both be lists of lists (the maker tiers are checked, then dropped);
    // "fee_volume_currency" must be a text when present.
    static OrderFees fromJson(const Json &json);
    // Reads the tiers in order. An element that is not a list fails the whole parse; a list whose first
    // two elements are not two numbers is logged ("ERROR parsing lsit entry: ...") and skipped.
    static QList<Tier> parseFeeMap(const Json &json);
};
