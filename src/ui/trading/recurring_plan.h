#pragma once
// The recurring-buy form's decisions, free of widgets: the coin's display name, the amount read from
// the field, the one-sentence summary and the plan that is stored.
#include "model/recurring_order_object.h"
#include "model/ticker_info.h"

#include <QColor>
#include <QDateTime>
#include <QString>

#include <optional>

namespace RecurringPlan {

// The green of the summary's variable words.
inline const QColor kHighlight = QColor(0xFF8EAA1D);

// The ticker's coin name; empty without a ticker or without metadata.
QString displayName(const std::optional<TickerInfo> &ticker);

// The amount typed into the field: empty or unreadable text counts as 0.
double amountOf(const QString &text);

// The summary as rich text, always in English: "Buy <name> worth <symbol><amount> every week" with
// the name, the amount and "week" in green. formattedAmount is the amount as ColorNotifier formats it.
QString summaryHtml(const QString &name, const QString &currencySymbol, const QString &formattedAmount);

// The same sentence without mark-up (the log and tests read it).
QString summaryText(const QString &name, const QString &currencySymbol, const QString &formattedAmount);

// The plan the form stores: every seven days, both flags off, bought worth `amount` in fiat. The
// amount is the one the summary showed the user, not a fixed default.
RecurringOrderObject makePlan(const QString &name, const QString &exchangeName, const QDateTime &now, double amount);

// Whether a plan may be placed for this amount (a plan to buy nothing is refused).
bool canPlace(double amount);

} // namespace RecurringPlan
