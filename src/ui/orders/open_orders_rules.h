#pragma once
// What the open-orders and trade-history screens decide, kept apart from their widgets: which orders a
// filter shows, the texts of an order card and of the summary, and the trades read from the exchange's
// trade-history reply.
#include "core/json.h"
#include "model/balance_object.h"
#include "model/open_kraken_order.h"
#include "model/ticker_info.h"
#include "storage/app_prefs.h"

#include <QCoro/QCoroTask>

#include <functional>

#include <QList>
#include <QString>

#include <optional>

namespace OpenOrdersRules {

// The orders whose description text is present and contains the filter in upper case. The match is
// case-sensitive on purpose: the filter finds the upper-case pair names of a description ("XBTEUR"),
// never its lower-case words ("buy", "limit").
QList<OpenKrakenOrder> filter(const QList<OpenKrakenOrder> &orders, const QString &filterText);

// Volume times limit price; an order without a price is worth 0.
double orderValue(const OpenKrakenOrder &order);

// The first ticker whose trading pair's altname is the order's pair.
std::optional<TickerInfo> coinOf(const QList<TickerInfo> &tickers, const std::optional<QString> &pair);

// Seconds since the epoch as local "yyyy-MM-dd HH:mm:ss.zzz"; only the whole seconds count, so the
// milliseconds always read "000". No time reads as the first second of 1970 (UTC).
QString timeText(std::optional<double> seconds);

// The three lines under the list. The German labels are shown in both languages.
struct Summary
{
    QString volume;    // "Volumen Gesamt: <sum of volumes> <base>"; "–" for orders of several pairs
    QString available; // "Verfügbar: <balance - hold_trade> <base>"; no amount without a balance entry
    QString quote;     // "Quote: <sum of volume * price> <quote>"
};
Summary summarize(const QList<OpenKrakenOrder> &shown, const std::optional<BalanceObject> &balance,
                  const std::optional<TickerInfo> &ticker);

// The base asset the sell screen filters by: the pair's base, or empty when the pair has none.
QString filterFor(const TickerInfo &ticker);

// One executed trade of the exchange's history.
struct Trade
{
    QString id; // the key in the exchange's map
    QString pair;
    QString type;
    QString ordertype;
    double time = 0.0;
    double price = 0.0;
    double cost = 0.0;
    double vol = 0.0;
};

// The map "trades" under "result", newest first. A reply without either holds no trades; numbers
// arrive as JSON numbers or as decimal texts. An entry that is no object is skipped with the debug line
// "Error with trade: ".
QList<Trade> trades(const Json &reply);

// Applies change once prefs is attached to its store. A copy taken before the owner's init completed
// would write nothing, and a lost count would show stale open orders elsewhere.
QCoro::Task<void> withPrefs(AppPrefs prefs, std::function<void(AppPrefs &)> change);

} // namespace OpenOrdersRules
