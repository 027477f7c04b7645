/*
 * Plays an exchange connector from memory: the balance, ticker, candle and order calls finish with
 * empty results, while the key check is scripted through a world object that the connectors of one
 * registry share. The registry's factories log each creation and each check logs itself, so a test
 * reads one ordered log. Checks answer from what the world holds once they resume, not from its
 * state when they began.
 */
#include "fakes/fake_connector.h"

#include <QCoreApplication>
#include <QTimer>

#include <QCoro/QCoroTimer>

#include <chrono>

FakeConnector::FakeConnector(QString name, User user, std::shared_ptr<FakeConnectorWorld> world)
    : name_(std::move(name)), user_(std::move(user)), world_(std::move(world))
{
}

QString FakeConnector::getBaseCurrency() const
{
    return setting().baseCurrency.altname.value_or(QStringLiteral("EUR"));
}

QCoro::Task<bool> FakeConnector::isApiKeySetup()
{
    // Both copies live in the coroutine frame, so the connector and its world survive the waits
    // below even if the last outside owner lets go.
    auto self = shared_from_this();
    auto world = world_;
    world->log.append(QStringLiteral("check:") + name_.toLower());
    // Always answer from the event loop, as a real check (a secure-store read) does.
    QTimer tick;
    tick.setSingleShot(true);
    tick.start(0);
    co_await tick;
    // The flag is read again after each 1 ms wait, which keeps the event loop running so the test
    // can clear it.
    while (world->holdChecks) {
        QTimer wait;
        wait.setSingleShot(true);
        wait.start(1);
        co_await wait;
    }
    ++world->releasedChecks;
    co_return world->keysStored.contains(name_.toLower());
}

QCoro::Task<bool> FakeConnector::testApiKey(QString, QString) { co_return false; }
QCoro::Task<AmountMap> FakeConnector::getAccountBalanceMap() { co_return AmountMap{}; }
QCoro::Task<TickerPrice> FakeConnector::getTicker(QString) { co_return TickerPrice{}; }
QCoro::Task<QList<OHLCData>> FakeConnector::getOHLC(QString, int) { co_return QList<OHLCData>{}; }
QCoro::Task<HttpResponse> FakeConnector::buy(TickerInfo, QString, std::optional<double>) { co_return HttpResponse{}; }
QCoro::Task<HttpResponse> FakeConnector::sell(Order, QString) { co_return HttpResponse{}; }

ConnectorRegistry FakeConnector::registry(std::shared_ptr<FakeConnectorWorld> world, const QStringList &only)
{
    ConnectorRegistry registry;
    for (const QString &name : ConnectorRegistry::supportedNames()) {
        if (!only.isEmpty() && !only.contains(name))
            continue;
        // Captures the world's shared pointer by value, so the factory stays usable after this
        // function returns.
        registry.add(name, [name, world](const User &user) -> std::shared_ptr<IExchangeAPI> {
            world->log.append(QStringLiteral("create:") + name);
            return std::make_shared<FakeConnector>(name, user, world);
        });
    }
    return registry;
}
