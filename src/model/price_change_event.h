#pragma once
// One quote fetched by the live price line: best ask and bid, their spread, and how far the followed
// price moved since the line's previous price.
#include <QDebug>
#include <QString>

class PriceChangeEvent
{
public:
    // The spread is derived, never passed in: |ask - bid|, and exactly 0 when ask equals bid.
    PriceChangeEvent(double ask, double bid, double change);

    double ask() const { return ask_; }
    double bid() const { return bid_; }
    double spread() const { return spread_; }
    double change() const { return change_; }

    QString toString() const;

private:
    double ask_;
    double bid_;
    double spread_;
    double change_;
};

QDebug operator<<(QDebug debug, const PriceChangeEvent &value);
