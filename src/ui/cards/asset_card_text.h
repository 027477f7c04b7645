#pragma once
// What an asset card says about one position, apart from any widget: the texts of its two lines and
// its bottom bar, and the two colours. Hidden balances replace the money amounts, not the dates or the
// percentage.
#include "model/order.h"

#include <QColor>
#include <QString>

struct AssetCardText
{
    QString amount;   // "0.5000 BTC"
    QString value;    // "€ 1,234.50"
    QString date;     // "05.01.2024"
    QString pnlEuro;  // "+12.50€"
    QString pnl;      // "+5.00%"
    QColor pnlColour; // the bottom bar
    QColor cardColour; // the tag's colour

    // The unit after the amount: the pair's base, else its display name, else the position's asset.
    static QString unitOf(const Order &order);
    static AssetCardText of(const Order &order, const QString &currencySymbol, bool hideBalances);
};
