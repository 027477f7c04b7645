#pragma once
// What the closed-trade details decide, without widgets: the figures derived from the trade (fees,
// ratio, realized amount), the rows of the details card with their colours, the realized badge and
// what "Buy again" searches for.
#include "model/history_entity.h"

#include <QList>
#include <QString>

namespace HistoryDetailsRules {

struct Figures
{
    double fees = 0.0;     // buy fee + sell fee
    double ratio = 1.0;    // (sale total − fees) ÷ purchase total
    double realized = 0.0; // sale total − purchase total − fees
};
// A purchase total of 0 has no ratio: it reads as break-even instead of "inf" or "nan".
Figures figures(const HistoryEntity &entry);

// Which colour a row's value takes.
enum class Tone {
    plain,    // the text colour of the mode
    realized, // green from 0 up, red below (the realized amount)
    ratio,    // green from 1.0 up, red below (the ratio)
    loss,     // always red
};

struct Row
{
    QString key; // object name of the value label
    QString label;
    QString value;
    Tone tone = Tone::plain;
    bool dividerBefore = false; // a divider stands above this row
};

// The eleven rows of the "Details" card, top to bottom. symbol: the exchange's base-currency symbol.
QList<Row> rows(const HistoryEntity &entry, const QString &symbol, bool german);

// The badge: "+8.90€" and "Realized Profit"; exactly 0 reads as a loss (its figure still green).
QString badgeAmount(double realized, const QString &symbol);
QString badgeLabel(double realized, bool german);

// What "Buy again" searches for: the pair's name when the entry has one, else the asset.
QString buyAgainSearch(const HistoryEntity &entry);

} // namespace HistoryDetailsRules
