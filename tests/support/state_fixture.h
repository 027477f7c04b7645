#pragma once
// A signed-in application state on loopback fakes: the fake backend, fake connectors behind the six
// exchange names, preferences in a temporary file and an in-memory secure store. Resets the
// process-wide registry and exchange selection afterwards.
#include "fakes/fake_backend.h"
#include "fakes/fake_connector.h"
#include "state/connector_registry.h"
#include "state/exchange_selection.h"
#include "state/main_state.h"
#include "storage/secure_store.h"

#include <QDateTime>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class StateFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        world = std::make_shared<FakeConnectorWorld>();
        ConnectorRegistry::setShared(FakeConnector::registry(world));
        ExchangeSelectionState::reset();
        backend.accounts.clear();
        backend.addAccount(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1"));
    }

    void TearDown() override
    {
        ExchangeSelectionState::reset();
        ConnectorRegistry::resetShared();
    }

    User user() const { return User(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1")); }

    std::shared_ptr<BackendAPI> client()
    {
        BackendOptions options;
        options.baseUrl = backend.baseUrl();
        return BackendAPI::create(user(), options);
    }

    QString prefsPath() const { return dir.filePath(QStringLiteral("prefs.json")); }

    MainStateOptions options()
    {
        MainStateOptions o;
        o.appPrefs = AppPrefs(prefsPath());
        o.keyStorage = KeyStorage(store);
        o.clock = [this] { return now; };
        return o;
    }

    // A state on the Kraken fake connector.
    std::shared_ptr<MainState> makeState()
    {
        auto connector = std::make_shared<FakeConnector>(QStringLiteral("kraken"), user(), world);
        return std::make_shared<MainState>(connector, client(), user(), options());
    }

    static const FakeConnector &fake(const std::shared_ptr<IExchangeAPI> &connector)
    {
        return dynamic_cast<const FakeConnector &>(*connector);
    }

    QTemporaryDir dir;
    FakeBackend backend;
    std::shared_ptr<FakeConnectorWorld> world;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    QDateTime now = QDateTime(QDate(2026, 3, 14), QTime(12, 0));
};
