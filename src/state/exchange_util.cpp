/*
 * Resolves an optional exchange name to a connector from the shared registry, with Kraken as the
 * fallback.
 */
#include "state/exchange_util.h"

#include "core/exceptions.h"
#include "state/connector_registry.h"

namespace ExchangeUtil {

std::shared_ptr<IExchangeAPI> getExchangeApiByExchangeName(const User &user, const std::optional<QString> &exchangeName)
{
    const ConnectorRegistry &registry = ConnectorRegistry::shared();
    if (exchangeName) {
        if (auto connector = registry.create(exchangeName->toLower(), user))
            return connector;
    }
    // If the name was already "kraken" and gave nothing, this second lookup gives nothing either
    // and the throw follows.
    if (auto kraken = registry.create(QStringLiteral("kraken"), user))
        return kraken;
    throw AppException(QStringLiteral("No Kraken connector is built in"));
}

} // namespace ExchangeUtil
