#pragma once
// A signed-in state whose connector answers quotes, fee schedules and candles from a script the test
// writes. Quotes wait at a gate the test opens, so a test can close a view while a request is out.
#include "manual_delay.h"
#include "support/async.h"
#include "support/state_fixture.h"

#include "l10n/app_localizations.h"
#include "model/ohlc_data.h"
#include "model/order_fees.h"
#include "model/ticker_price.h"

#include <QCoreApplication>
#include <QStringList>

#include <stdexcept>

struct ScriptedMarket
{
    std::shared_ptr<ManualDelay> quoteGate = std::make_shared<ManualDelay>();
    QList<TickerPrice> quotes; // answered in order; none left: the request fails
    QStringList tickerPairs;
    std::optional<OrderFees> fees; // none: the request fails
    QStringList feePairs;
    std::optional<QList<OHLCData>> candles; // none: the request fails
    QList<QPair<QString, int>> ohlcRequests;
    // Set: each candle request answers what `candles` held when it was sent, but only once the test
    // releases the gate; it waits there with its interval in minutes as the duration, so a test can
    // answer one interval's request before another's with releaseOnly.
    std::shared_ptr<ManualDelay> candleGate;
};

class ScriptedConnector : public FakeConnector
{
public:
    ScriptedConnector(QString name, User user, std::shared_ptr<FakeConnectorWorld> world,
                      std::shared_ptr<ScriptedMarket> market)
        : FakeConnector(std::move(name), std::move(user), std::move(world)), market_(std::move(market))
    {
    }
    QCoro::Task<TickerPrice> getTicker(QString pair) override
    {
        std::shared_ptr<ScriptedMarket> market = market_;
        market->tickerPairs.append(pair);
        QCoro::Task<void> gate = ManualDelay::source(market->quoteGate)(std::chrono::milliseconds(0));
        co_await std::move(gate);
        if (market->quotes.isEmpty())
            throw std::runtime_error("no quote");
        co_return market->quotes.takeFirst();
    }
    QCoro::Task<OrderFees> getFees(QString pair) override
    {
        market_->feePairs.append(pair);
        if (!market_->fees)
            throw std::runtime_error("no fees");
        co_return OrderFees(*market_->fees);
    }
    QCoro::Task<QList<OHLCData>> getOHLC(QString pair, int interval) override
    {
        std::shared_ptr<ScriptedMarket> market = market_;
        market->ohlcRequests.append({pair, interval});
        const std::optional<QList<OHLCData>> answer = market->candles;
        if (market->candleGate) {
            QCoro::Task<void> gate = ManualDelay::source(market->candleGate)(std::chrono::milliseconds(interval));
            co_await std::move(gate);
        }
        if (!answer)
            throw std::runtime_error("no candles");
        co_return QList<OHLCData>(*answer);
    }

private:
    std::shared_ptr<ScriptedMarket> market_;
};

class TradingFixture : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
    }
    void TearDown() override
    {
        AppLocalizations::setCurrent(*previousTexts);
        StateFixture::TearDown();
    }
    std::shared_ptr<MainState> stateOn(const QString &exchange)
    {
        auto connector = std::make_shared<ScriptedConnector>(exchange, user(), world, market);
        return std::make_shared<MainState>(connector, client(), user(), options());
    }
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    std::shared_ptr<ScriptedMarket> market = std::make_shared<ScriptedMarket>();
    const AppLocalizations *previousTexts = nullptr;
};
