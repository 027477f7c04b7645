#pragma once
// A connector for an exchange name without touching the signed-in state (sign-in's first choice,
// API-key management).
#include "api/i_exchange_api.h"
#include "model/user.h"

#include <QString>

#include <memory>
#include <optional>

namespace ExchangeUtil {

// A new connector for the user: the named exchange in any letter case; Kraken for "kraken", for a name
// of no supported exchange and for nothing. Loads no exchange setting. Throws AppException only when
// the application was built without a Kraken connector.
std::shared_ptr<IExchangeAPI> getExchangeApiByExchangeName(const User &user, const std::optional<QString> &exchangeName);

} // namespace ExchangeUtil
