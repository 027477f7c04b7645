#pragma once
// What one closed-trade card says, for the History list and the partial sales of a position.
#include "model/history_entity.h"

#include <QString>

namespace HistoryRules {

// What one history card says.
struct CardText
{
    QString title;   // "0.5 BTC"
    QString line;    // "€ 1,250.00 (previous: €1,000.00)"
    QString date;    // "15.03.2024"
    QString pnlEuro; // "250.00€"
    QString pnl;     // "+25.00%"
    bool profit = true; // the band's colour: profit from a ratio of 1.0 up
};
CardText cardText(const HistoryEntity &entry, const QString &symbol, bool german);

} // namespace HistoryRules
