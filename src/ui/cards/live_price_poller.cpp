/*
 * Keeps a current price by asking the exchange on every timer tick. A tick runs two independent
 * tasks: a short wait that ends pollPending_, and the ticker request that ends inFlight_ and
 * passes its answer to quote(). Listeners hear of state changes through onStateChanged and of
 * prices through onPriceChange. The owner should set both callbacks before start(), which already
 * reports the start price.
 */
#include "ui/cards/live_price_poller.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/number_format.h"
#include "model/ticker_price.h"
#include "state/main_state.h"
#include "ui/kit/run_for.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace {

QCoro::Task<void> realDelay(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

} // namespace

LivePricePoller::LivePricePoller(std::shared_ptr<MainState> mainState, Config config, Delay delay, QObject *parent)
    : QObject(parent), mainState_(std::move(mainState)), config_(std::move(config)), delay_(std::move(delay)),
      timer_(new QTimer(this))
{
    timer_->setObjectName(QStringLiteral("livePriceTimer"));
    connect(timer_, &QTimer::timeout, this, &LivePricePoller::tick);
}

std::optional<QString> LivePricePoller::pairName(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker)
{
    // An empty name counts as missing, so a position without a usable pair name still falls
    // through to the ticker.
    if (order && order->tradingPairName && !order->tradingPairName->isEmpty())
        return order->tradingPairName;
    if (ticker && ticker->tradingPair.altname && !ticker->tradingPair.altname->isEmpty())
        return ticker->tradingPair.altname;
    return std::nullopt;
}

double LivePricePoller::startPrice(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker)
{
    // A position wins even when its price is 0; the ticker is read only when there is no position.
    if (order)
        return order->stueckpreisAktuell;
    if (ticker)
        return ticker->price;
    return 0.0;
}

void LivePricePoller::start()
{
    debugLog(QStringLiteral("AssetPrice: ") + (config_.order ? config_.order->toString() : QStringLiteral("null")));
    currentPrice_ = startPrice(config_.order, config_.tickerInfo);
    timer_->start(static_cast<int>(config_.interval.count()));
    changed();
}

void LivePricePoller::tick()
{
    // Without a pair the timer keeps running, but each tick ends here before any state changes.
    const std::optional<QString> pair = pairName(config_.order, config_.tickerInfo);
    if (!pair)
        return;
    // A slow exchange must not pile up requests for the same pair; the next period asks again.
    if (inFlight_) {
        debugLog(QStringLiteral("Price request for ") + *pair + QStringLiteral(" still running"));
        return;
    }
    inFlight_ = true;
    pollPending_ = true;
    // Marks which poll a settle wait belongs to. With an interval below kSettle, the wait of poll
    // 3 can end when the counter is already 4; it is then ignored and poll 4 stays pending for its
    // full time.
    const quint64 generation = ++pollGeneration_;
    changed();

    QCoro::Task<void> settle = delay_ ? delay_(kSettle) : realDelay(kSettle);
    runFor(this, std::move(settle), [this, generation] {
        if (generation != pollGeneration_)
            return;
        pollPending_ = false;
        changed();
    });

    // Fetched anew for each poll, so a tick asks whichever connector is current then.
    std::shared_ptr<IExchangeAPI> connector = mainState_->exchangeAPI();
    const QString name = *pair;
    runFor(
        this, connector->getTicker(name),
        [this, name](TickerPrice price) {
            inFlight_ = false;
            quote(name, price);
        },
        [this, name](const std::exception &e) {
            // Failure must release the flag too, or every later tick would stop at the in-flight
            // check. The last price stays and onPriceChange is not called.
            inFlight_ = false;
            debugLog(QStringLiteral("Price request for ") + name + QStringLiteral(" failed: ") + QString::fromUtf8(e.what()));
        });
}

void LivePricePoller::quote(const QString &pair, const TickerPrice &price)
{
    const double newPrice = config_.priceType == PriceType::ask ? price.ask : price.bid;
    debugLog(QStringLiteral("Fetched new Price: ") + NumberFormat::shortest(newPrice));
    debugLog(QStringLiteral("Fetched new Price (") + pair + QStringLiteral("): ") + NumberFormat::shortest(newPrice)
             + QStringLiteral(" | Change: ") + NumberFormat::shortest(lastChange_));
    // Taken before currentPrice_ is overwritten: from 100 to 101.5 gives 1.5. The first quote is
    // measured against the start price.
    const double change = newPrice - currentPrice_;
    lastChange_ = change;
    currentPrice_ = newPrice;
    // Runs after the new price is stored and before the price event, so listeners of either
    // callback read the new values.
    changed();
    if (onPriceChange)
        onPriceChange(PriceChangeEvent(price.ask, price.bid, change));
}

void LivePricePoller::changed()
{
    if (onStateChanged)
        onStateChanged();
}
