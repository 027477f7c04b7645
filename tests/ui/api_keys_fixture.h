#pragma once
// The world of API-key management: the account fixture (fake backend, in-memory store, own
// preferences file, navigator) with connectors whose key test the test scripts or holds open.
#include "account_fixture.h"
#include "fakes/fake_connector.h"

#include <QCoro/QCoroTask>

#include <coroutine>
#include <vector>

// What the key tests of every connector answer, and the record of what they were asked.
struct KeyTestScript
{
    // Key pairs (key + ";" + secret) the exchanges accept.
    QSet<QString> accepted;
    // When set, a test waits until release() before it answers.
    bool hold = false;
    QStringList tested;  // "<exchange>:<key>:<secret>" in order
    QStringList reloads; // "<exchange>" for every readApiKey
    std::vector<std::coroutine_handle<>> waiting;

    void release()
    {
        hold = false;
        auto pending = std::move(waiting);
        waiting.clear();
        for (auto handle : pending)
            handle.resume();
    }
};

class KeyTestingConnector : public FakeConnector
{
public:
    KeyTestingConnector(QString name, User user, std::shared_ptr<FakeConnectorWorld> world,
                        std::shared_ptr<KeyTestScript> script)
        : FakeConnector(std::move(name), std::move(user), std::move(world)), script_(std::move(script))
    {
    }

    void readApiKey() override { script_->reloads.append(name()); }

    QCoro::Task<bool> testApiKey(QString apiKey, QString apiSecret) override
    {
        auto self = shared_from_this();
        auto script = script_;
        script->tested.append(name() + QLatin1Char(':') + apiKey + QLatin1Char(':') + apiSecret);
        if (script->hold)
            co_await Hold{script.get()};
        co_return script->accepted.contains(apiKey + QLatin1Char(';') + apiSecret);
    }

    static ConnectorRegistry registry(std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<KeyTestScript> script)
    {
        ConnectorRegistry registry;
        for (const QString &name : ConnectorRegistry::supportedNames()) {
            registry.add(name, [name, world, script](const User &user) -> std::shared_ptr<IExchangeAPI> {
                world->log.append(QStringLiteral("create:") + name);
                return std::make_shared<KeyTestingConnector>(name, user, world, script);
            });
        }
        return registry;
    }

private:
    struct Hold
    {
        KeyTestScript *script;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) { script->waiting.push_back(handle); }
        void await_resume() const noexcept {}
    };
    std::shared_ptr<KeyTestScript> script_;
};

class ApiKeysFixture : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        script = std::make_shared<KeyTestScript>();
        ConnectorRegistry::setShared(KeyTestingConnector::registry(world, script));
    }

    // A signed-in state on the Kraken connector, with this fixture's stores.
    std::shared_ptr<MainState> signedInState(const User &who)
    {
        BackendOptions backendOptions;
        backendOptions.baseUrl = backend.baseUrl();
        auto connector = std::make_shared<KeyTestingConnector>(QStringLiteral("kraken"), who, world, script);
        return std::make_shared<MainState>(connector, BackendAPI::create(who, backendOptions), who, options());
    }
    std::shared_ptr<MainState> signedInState() { return signedInState(user()); }

    // The exchange selection as the selector fills it from the backend's list.
    void fillSelection()
    {
        QList<Exchange> list;
        const QStringList names{QStringLiteral("Kraken"), QStringLiteral("Binance"), QStringLiteral("KuCoin")};
        for (int i = 0; i < names.size(); ++i)
            list.append(Exchange::fromJson(FakeBackend::exchangeRecord(i + 1, names.at(i))));
        ExchangeSelectionState::shared().exchangeList = list;
        ExchangeSelectionState::shared().selectedExchange = list.at(1);
    }

    std::shared_ptr<KeyTestScript> script;
};
