#pragma once
// What the backend says about the position behind a closed trade.
#include "core/json.h"
#include "model/order.h"

#include <QDebug>

class HistoryDetail
{
public:
    bool initialOrderStillActive = false;
    Order initialOrder;

    // "initialOrderStillActive" required boolean; "initialOrder" required object read as an Order (a
    // failing order fails the detail). Throws FormatException.
    static HistoryDetail fromJson(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const HistoryDetail &value);
