#pragma once
// The texts, colours and sizes of the coin views, worked out without a window.
#include "model/ohlc_data.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

class AppLocalizations;

namespace CoinViewRules {

inline const QString kNoValue = QStringLiteral("–");

struct ColoredText
{
    QString text;
    QColor color;
};

// The day's change of a ticker card: percent = (change - 1) * 100 as "5.23%", a blank at exactly 0; the
// theme's profit colour from one per cent up, its loss colour below (their cuts for a favourite's card
// when favourite). A change that is no finite number shows "–" in the loss colour.
ColoredText changeText(double change, bool favourite = false);
// The symbol followed by the price in "#,##0.0000#####".
QString priceText(const QString &symbol, double price);
// Fewer than 9 characters: 11, else 9.
int priceFontSize(const QString &text);
// A coin name cut to its first 12 characters.
QString shortName(const QString &name);

// Columns of the market grid at window width w, and the width-to-height ratio of a cell.
int gridColumns(double width);
double cellAspectRatio(double width, double height);

// The first candle in list order whose time lies strictly within a day of now - days.
std::optional<OHLCData> candleNear(const QList<OHLCData> &candles, const QDateTime &now, int days);
// "1 Day", "30 Days" in the given language.
QString dayLabel(int days, const AppLocalizations &texts);
// " (+2.34%)" in the theme's profit or loss colour; a ratio that is no finite number shows " (–)" in
// the loss colour.
ColoredText ratioText(double ratio);
// The spread in per cent of the price, "#,##0.00"; "–" when it cannot be worked out (no price yet).
QString spreadPercent(double spread, double price);

} // namespace CoinViewRules
