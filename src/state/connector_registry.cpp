/*
 * Maps exchange names to factories that build a connector for a user. builtIn() fills a registry
 * with the connector classes included here; shared() hands out one process-wide registry, built on
 * first use unless setShared() supplied another. Names are lower-cased on both storing and lookup,
 * so case does not matter to callers. missing() compares the registered names with the supported
 * ones.
 */
#include "state/connector_registry.h"

#include "api/exchanges/binance_api.h"
#include "api/exchanges/bingx_api.h"
#include "api/exchanges/bitrue_api.h"
#include "api/exchanges/coinbase_api.h"
#include "api/exchanges/kraken_api.h"
#include "api/exchanges/kucoin_api.h"

#include <optional>

const QStringList &ConnectorRegistry::supportedNames()
{
    // Written in lower case because missing() looks these names up as they stand, while add()
    // stores its keys lower-cased. Their order is the order in which missing() reports.
    static const QStringList names{QStringLiteral("kraken"), QStringLiteral("binance"),
                                   QStringLiteral("coinbase"), QStringLiteral("bitrue"),
                                   QStringLiteral("kucoin"),   QStringLiteral("bingx")};
    return names;
}

ConnectorRegistry ConnectorRegistry::builtIn()
{
    ConnectorRegistry registry;
    // One line per connector class; each starts reading its stored key pair and signing in its own
    // backend client as soon as it is built.
    registry.add(QStringLiteral("kraken"), [](const User &user) -> std::shared_ptr<IExchangeAPI> { return KrakenAPI::create(user); });
    registry.add(QStringLiteral("binance"), [](const User &user) -> std::shared_ptr<IExchangeAPI> { return BinanceAPI::create(user); });
    registry.add(QStringLiteral("kucoin"), [](const User &user) -> std::shared_ptr<IExchangeAPI> { return KucoinAPI::create(user); });
    registry.add(QStringLiteral("bingx"), [](const User &user) -> std::shared_ptr<IExchangeAPI> { return BingXAPI::create(user); });
    registry.add(QStringLiteral("bitrue"), [](const User &user) -> std::shared_ptr<IExchangeAPI> { return BitrueAPI::create(user); });
    registry.add(QStringLiteral("coinbase"), [](const User &user) -> std::shared_ptr<IExchangeAPI> { return CoinbaseAPI::create(user); });
    return registry;
}

namespace {
// A static inside a function is constructed at the first call, so the slot is ready even when
// another file's static initialiser asks for the registry.
std::optional<ConnectorRegistry> &sharedSlot()
{
    static std::optional<ConnectorRegistry> slot;
    return slot;
}
} // namespace

const ConnectorRegistry &ConnectorRegistry::shared()
{
    auto &slot = sharedSlot();
    // An empty slot means nothing was set or resetShared() was called; either way the built-in
    // registry is created now.
    if (!slot)
        slot = builtIn();
    return *slot;
}

void ConnectorRegistry::setShared(ConnectorRegistry registry)
{
    sharedSlot() = std::move(registry);
}

void ConnectorRegistry::resetShared()
{
    // Destroys the held registry, so a reference obtained earlier from shared() must not be used
    // afterwards.
    sharedSlot().reset();
}

void ConnectorRegistry::add(const QString &name, ConnectorFactory factory)
{
    // Adding a name again replaces its factory: "Kraken" after "kraken" leaves one entry, the
    // later one.
    factories_.insert(name.toLower(), std::move(factory));
}

bool ConnectorRegistry::has(const QString &name) const
{
    return factories_.contains(name.toLower());
}

std::shared_ptr<IExchangeAPI> ConnectorRegistry::create(const QString &name, const User &user) const
{
    const auto it = factories_.constFind(name.toLower());
    // Null answers both an unknown name and a name registered with an empty factory, so has()
    // being true does not promise a connector.
    if (it == factories_.constEnd() || !*it)
        return nullptr;
    return (*it)(user);
}

QStringList ConnectorRegistry::missing() const
{
    QStringList absent;
    for (const QString &name : supportedNames()) {
        if (!factories_.contains(name))
            absent.append(name);
    }
    return absent;
}
