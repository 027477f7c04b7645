/*
 * Collects closed trades page by page, driven by a timer. start() arms the timer, and each tick()
 * sends at most one request through fetchPage(). The outcome goes to answered(), which appends the
 * trades and moves the offset, or to failed(), which leaves the offset alone. tick() sets
 * inFlight_ and both outcomes clear it. An empty page or an unimplemented operation stops the
 * timer.
 */
#include "ui/portfolio/trade_picker.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "ui/kit/run_for.h"

#include <QCoro/QCoroTimer>
#include <QTimer>

namespace {

QCoro::Task<void> realDelay(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

// Waits, then asks the connector of that moment. Takes everything by value: it outlives the call.
QCoro::Task<ClosedTradePage> fetchPage(Delay delay, std::function<std::shared_ptr<IExchangeAPI>()> source,
                                          QString prefix, int offset)
{
    QCoro::Task<void> wait = delay ? delay(TradePicker::kRequestDelay) : realDelay(TradePicker::kRequestDelay);
    co_await std::move(wait);
    // Asked only after the wait, so an exchange switched during that second already serves this
    // page. The local shared_ptr keeps the connector alive until the answer is in.
    std::shared_ptr<IExchangeAPI> connector = source();
    QCoro::Task<ClosedTradePage> request = connector->getClosedTradePage(prefix, offset);
    ClosedTradePage page = co_await std::move(request);
    co_return page;
}

} // namespace

TradePicker::TradePicker(std::function<std::shared_ptr<IExchangeAPI>()> connector, QString pairPrefix, Delay delay,
                         QObject *parent)
    : QObject(parent), connector_(std::move(connector)), pairPrefix_(std::move(pairPrefix)), delay_(std::move(delay)),
      timer_(new QTimer(this))
{
    timer_->setObjectName(QStringLiteral("tradePickerTimer"));
    connect(timer_, &QTimer::timeout, this, &TradePicker::tick);
}

void TradePicker::start()
{
    timer_->start(static_cast<int>(kPeriod.count()));
}

void TradePicker::tick()
{
    if (finished()) {
        stop();
        return;
    }
    // With a period of 5 s and a wait of 1 s, a request that takes longer than 4 s is still out at
    // the next tick.
    if (inFlight_) {
        debugLog(QStringLiteral("ClosedTrades at offset ") + QString::number(offset_) + QStringLiteral(" still loading"));
        return;
    }
    inFlight_ = true;
    ++requestsSent_;
    runFor(
        this, fetchPage(delay_, connector_, pairPrefix_, offset_),
        [this](const ClosedTradePage &page) { answered(page); }, [this](const std::exception &e) { failed(e); });
}

void TradePicker::answered(const ClosedTradePage &page)
{
    inFlight_ = false;
    trades_.append(page.trades);
    // Moves on even for an empty page: if the page at 100 is empty, offset_ ends at 150 and the
    // log line subtracts a page to name 100.
    offset_ += kPageSize;
    // A page without a trade of the pair is no end: the pair's trades may lie further back. Only a
    // page the exchange sent empty is.
    if (page.received == 0) {
        debugLog(QStringLiteral("ClosedTrades: no more trades after offset ") + QString::number(offset_ - kPageSize));
        finished_ = true;
        stop();
    }
    changed();
}

void TradePicker::failed(const std::exception &e)
{
    inFlight_ = false;
    // Asking again cannot help when the connector lacks the operation, so this one error ends the
    // paging.
    if (dynamic_cast<const UnimplementedOperationException *>(&e)) {
        notImplemented_ = true;
        stop();
        changed();
        return;
    }
    // Shown nowhere: the next period asks for the same page again.
    debugLog(QStringLiteral("ClosedTrades at offset ") + QString::number(offset_) + QStringLiteral(" failed: ")
             + QString::fromUtf8(e.what()));
}

void TradePicker::stop()
{
    timer_->stop();
}

void TradePicker::changed()
{
    if (onChanged)
        onChanged();
}
