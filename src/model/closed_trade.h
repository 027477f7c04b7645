#pragma once
// One executed trade at the exchange. Connectors fill what their exchange reports; every other field
// keeps its start value (empty text, 0, false, no date-time).
#include <QDateTime>
#include <QDebug>
#include <QString>

#include <optional>

class ClosedTrade
{
public:
    QString txid;
    QString ordertxid; // the order the trade filled
    QString postxid;
    QString pair; // the exchange's pair name, e.g. XXBTZEUR
    double time = 0.0;
    std::optional<QDateTime> dateTime; // UTC
    QString type;
    QString ordertype;
    double price = 0.0;
    double cost = 0.0;
    double fee = 0.0;
    double vol = 0.0;
    double margin = 0.0;
    QString misc;
    qint64 tradeId = 0;
    bool maker = false;

    QString toString() const;
};

QDebug operator<<(QDebug debug, const ClosedTrade &value);
