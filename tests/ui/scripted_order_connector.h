#pragma once
// A Kraken-named fake connector whose sales and buys are scripted per asset: it records every request
// in one journal (so tests see the order of steps across sells and buys), refuses the assets it is told
// to as Kraken does (with Kraken's reason), leaves the ones it is told to unanswered (sent, then a
// time-out), and can hold each request open on a hand-released delay to show that no two overlap.
#include "api/exchanges/kraken_api.h"
#include "core/exceptions.h"
#include "fakes/fake_connector.h"
#include "manual_delay.h"

#include <QSet>
#include <QStringList>

#include <memory>
#include <stdexcept>

struct OrderScript
{
    QSet<QString> refuseSell; // assets whose sale the exchange refuses
    QSet<QString> refuseBuy;
    QSet<QString> unansweredSell; // sent, and no answer came: the outcome is unknown
    QSet<QString> unansweredBuy;
    QStringList journal; // "sell SOL 0.5", "buy SOL 0.5 @10.0"
    std::shared_ptr<ManualDelay> gate; // when set, each request waits for a release
    int inFlight = 0;
    int maxInFlight = 0;
};

class ScriptedOrderConnector : public FakeConnector
{
public:
    ScriptedOrderConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<OrderScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }

    QCoro::Task<HttpResponse> sell(Order order, QString amount) override
    {
        return step(script_, QStringLiteral("sell ") + order.asset + QLatin1Char(' ') + amount,
                    script_->refuseSell.contains(order.asset), script_->unansweredSell.contains(order.asset));
    }
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double> price) override
    {
        const QString asset = ticker.tradingPair.base.value_or(ticker.altname.value_or(QString()));
        return step(script_,
                    QStringLiteral("buy ") + asset + QLatin1Char(' ') + amount + QStringLiteral(" @")
                        + (price ? QString::number(*price) : QStringLiteral("none")),
                    script_->refuseBuy.contains(asset), script_->unansweredBuy.contains(asset));
    }

private:
    static QCoro::Task<HttpResponse> step(std::shared_ptr<OrderScript> script, QString line, bool refuse, bool unanswered)
    {
        script->journal.append(line);
        ++script->inFlight;
        script->maxInFlight = std::max(script->maxInFlight, script->inFlight);
        if (script->gate) {
            QCoro::Task<void> wait = script->gate->source(script->gate)(std::chrono::milliseconds(1));
            co_await std::move(wait);
        }
        --script->inFlight;
        if (refuse)
            throw KrakenRefusalException(QStringLiteral("Order"), {QStringLiteral("EOrder:Insufficient funds")});
        if (unanswered)
            throw HttpException(0, {}, QStringLiteral("Operation timed out"), QStringLiteral("http://127.0.0.1/relay"),
                                HttpDelivery::SentNoAnswer);
        HttpResponse response;
        response.status = 200;
        response.body = "{}";
        co_return response;
    }

    std::shared_ptr<OrderScript> script_;
};
