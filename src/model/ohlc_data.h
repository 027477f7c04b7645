#pragma once
// One candle of a chart, as every connector's candle request builds it.
#include <QDateTime>
#include <QDebug>
#include <QString>

class OHLCData
{
public:
    QDateTime x; // local start of the candle's interval
    double open = 0.0;
    double close = 0.0;
    double low = 0.0;
    double high = 0.0;

    // x as local "yyyy-MM-dd HH:mm:ss.zzz", prices as shortest reals.
    QString toString() const;
};

QDebug operator<<(QDebug debug, const OHLCData &value);
