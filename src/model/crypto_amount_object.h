#pragma once
// What the amount input of the buy and sell screens reports after every change.
#include <QDebug>
#include <QString>

class CryptoAmountObject
{
public:
    double anzahlBase = 0.0; // the amount in the asset (base)
    double totalCost = 0.0; // anzahlBase times the current price, in the quote currency
    bool isBaseInput = true; // true: the user types the asset's amount; false: an amount of fiat, converted

    // isBaseInput is not printed.
    QString toString() const;
};

QDebug operator<<(QDebug debug, const CryptoAmountObject &value);
