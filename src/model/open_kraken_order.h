#pragma once
// One order that is open at the exchange. The exchange sends its open orders as one object whose
// member names are the order ids; most numbers arrive as decimal texts.
//
// Everything but vol is optional because the loading placeholders carry no values; an order read from
// the exchange always has the lenient numbers, fee, vol_exec and descr.
#include "core/json.h"

#include <QDebug>
#include <QList>
#include <QString>

#include <optional>

class OpenKrakenOrder
{
public:
    std::optional<QString> orderId; // the member name in the exchange's map
    std::optional<double> opentm;   // seconds since the epoch, with fraction
    std::optional<QString> status;
    std::optional<double> cost;
    double vol = 0.0;
    std::optional<double> stopprice;
    std::optional<double> limitprice;
    std::optional<qint64> expiretm;
    std::optional<qint64> starttm;
    std::optional<double> fee;
    std::optional<double> vol_exec; // volume executed so far
    std::optional<Json> descr;      // kept unchanged; the fields below are read from it
    std::optional<QString> leverage;
    std::optional<double> price;
    std::optional<QString> type;      // buy or sell
    std::optional<QString> pair;
    std::optional<QString> ordertype; // market, limit, ...
    std::optional<QString> order;     // the exchange's one-line description

    static constexpr int placeholderCount = 3;

    // One member value; orderId stays unset.
    static OpenKrakenOrder fromJson(const Json &json);
    // The exchange's map of order id to order, in its order. A member that fails to read is logged
    // ("Error with order: ...") and skipped, so one odd order does not hide the others.
    static QList<OpenKrakenOrder> fromKrakenMap(const Json &json);
    // Placeholders for the skeleton of the open-orders list.
    static QList<OpenKrakenOrder> emptyList();

    // The executed share of the order, 0.0 to 1.0. 0.0 for a placeholder and for an order without volume.
    double getExekutionProgress() const;

    QString toString() const;
};

QDebug operator<<(QDebug debug, const OpenKrakenOrder &value);
