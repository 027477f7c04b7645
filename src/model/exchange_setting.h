#pragma once
// The settings of one exchange at the backend service: its base currency.
#include "core/json.h"
#include "model/fiat_currency.h"

#include <QDebug>
#include <QString>

class ExchangeSetting
{
public:
    ExchangeSetting() = default;
    explicit ExchangeSetting(FiatCurrency baseCurrency) : baseCurrency(std::move(baseCurrency)) {}

    // Holds the placeholder currency; connectors start with it until the real setting has loaded.
    static ExchangeSetting empty() { return ExchangeSetting(FiatCurrency::empty()); }

    // "id" must be an integer although its value is not kept; "baseCurrency" is a FiatCurrency object.
    static ExchangeSetting fromJson(const Json &json);

    FiatCurrency baseCurrency;

    QString toString() const;
};

QDebug operator<<(QDebug debug, const ExchangeSetting &value);
