/*
 * Turns orders, tickers and balances into the lists and texts of two screens, and the exchange's
 * trade-history reply into sorted records. Nothing is kept between calls: results come from the
 * arguments, except that timeText() also depends on the machine's time zone. summarize() adds up
 * the list it is handed without filtering it, and values each order with orderValue(). withPrefs()
 * differs from the rest in being a coroutine that may wait before it runs the caller's change.
 */
#include "ui/orders/open_orders_rules.h"

#include "core/debug_log.h"
#include "core/number_format.h"
#include "model/json_read.h"

#include <QDateTime>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace OpenOrdersRules {

QList<OpenKrakenOrder> filter(const QList<OpenKrakenOrder> &orders, const QString &filterText)
{
    const QString needle = filterText.toUpper();
    QList<OpenKrakenOrder> shown;
    for (const OpenKrakenOrder &order : orders) {
        // The text is optional, so its presence is tested before it is read. The needle "XBT",
        // typed as "xbt", is found in "buy 1 XBTEUR". An empty needle is contained in every text,
        // so an empty filter drops just the orders without one.
        if (order.order && order.order->contains(needle, Qt::CaseSensitive))
            shown.append(order);
    }
    return shown;
}

double orderValue(const OpenKrakenOrder &order)
{
    // A volume of 0.5 at a price of 20000 gives 10000.
    return order.vol * order.price.value_or(0.0);
}

std::optional<TickerInfo> coinOf(const QList<TickerInfo> &tickers, const std::optional<QString> &pair)
{
    // Leaving here keeps a missing pair out of the comparison below.
    if (!pair)
        return std::nullopt;
    for (const TickerInfo &ticker : tickers) {
        if (ticker.tradingPair.altname == pair)
            return ticker;
    }
    return std::nullopt;
}

QString timeText(std::optional<double> seconds)
{
    const double value = seconds.value_or(0.0);
    // NaN and infinity have no integer value, so they fall back to 0. The fraction is cut off, not
    // rounded: 1700000000.75 becomes 1700000000.
    const qint64 whole = std::isfinite(value) ? static_cast<qint64>(std::trunc(value)) : 0;
    return QDateTime::fromSecsSinceEpoch(whole, Qt::LocalTime).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

Summary summarize(const QList<OpenKrakenOrder> &shown, const std::optional<BalanceObject> &balance,
                  const std::optional<TickerInfo> &ticker)
{
    double volume = 0.0;
    double value = 0.0;
    QSet<QString> pairs;
    for (const OpenKrakenOrder &order : shown) {
        volume += order.vol;
        value += orderValue(order);
        // An order without a pair is counted under the empty text: one such order beside an
        // "XBTEUR" order makes two pairs, and without a ticker the volume then shows as a dash.
        pairs.insert(order.pair.value_or(QString()));
    }
    const QString base = ticker ? ticker->tradingPair.base.value_or(QString()) : QString();
    const QString quote = ticker ? ticker->tradingPair.getHumanReadableQuoteName().value_or(QString()) : QString();
    // Funds held for open orders are not available: a balance of 2.0 with 0.5 held leaves 1.5.
    const QString available = balance ? NumberFormat::shortest(balance->balance - balance->holdTrade) : QString();
    // Amounts of different coins do not add up: without a ticker the orders may be of any pair, and
    // their volumes are summed only when they are all of one.
    const bool oneAsset = ticker || pairs.size() <= 1;
    return Summary{QStringLiteral("Volumen Gesamt: ") + (oneAsset ? NumberFormat::shortest(volume) : QStringLiteral("–"))
                       + QLatin1Char(' ') + base,
                   QStringLiteral("Verfügbar: ") + available + QLatin1Char(' ') + base,
                   QStringLiteral("Quote: ") + NumberFormat::shortest(value) + QLatin1Char(' ') + quote};
}

QString filterFor(const TickerInfo &ticker)
{
    return ticker.tradingPair.base.value_or(QString());
}

QList<Trade> trades(const Json &reply)
{
    const Json &map = JsonRead::member(JsonRead::member(reply, "result"), "trades");
    QList<Trade> list;
    if (!map.is_object())
        return list;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const Json &entry = it.value();
        // The try sits inside the loop, so an unreadable entry costs only itself: it is logged
        // with its JSON and the next one is read.
        try {
            if (!entry.is_object())
                throw FormatException(QStringLiteral("a trade must be an object"));
            Trade trade;
            trade.id = QString::fromStdString(it.key());
            trade.pair = JsonRead::stringOr(entry, "pair", QString());
            trade.type = JsonRead::stringOr(entry, "type", QString());
            trade.ordertype = JsonRead::stringOr(entry, "ordertype", QString());
            trade.time = JsonRead::lenientDouble(entry, "time");
            trade.price = JsonRead::lenientDouble(entry, "price");
            trade.cost = JsonRead::lenientDouble(entry, "cost");
            trade.vol = JsonRead::lenientDouble(entry, "vol");
            // Appended after the last read, so a throw halfway leaves no partly filled trade in
            // the list.
            list.append(trade);
        } catch (const std::exception &) {
            debugLog(QStringLiteral("Error with trade: ") + QString::fromStdString(it.key()) + QStringLiteral(": ")
                     + QString::fromStdString(entry.dump()));
        }
    }
    // Stable, so trades with equal times keep the order in which the map yielded them.
    std::stable_sort(list.begin(), list.end(), [](const Trade &a, const Trade &b) { return a.time > b.time; });
    return list;
}

QCoro::Task<void> withPrefs(AppPrefs prefs, std::function<void(AppPrefs &)> change)
{
    // Both arguments were taken by value and live in the coroutine's frame, so they stay valid
    // during the wait even if the caller is gone. If init() throws, change does not run.
    if (!prefs.isInitialized()) {
        QCoro::Task<AppPrefs *> init = prefs.init();
        co_await std::move(init);
    }
    change(prefs);
}

} // namespace OpenOrdersRules
