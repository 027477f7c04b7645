/*
 * Unwraps an exchange's base currency from its settings object and prints it, leaving the
 * currency's own fields to FiatCurrency.
 */
#include "model/exchange_setting.h"

#include "model/json_read.h"
#include "model/model_text.h"

ExchangeSetting ExchangeSetting::fromJson(const Json &json)
{
    ModelText::requireObject(json, "ExchangeSetting");
    // Called only for its check: a bad id throws here, before the currency is read.
    JsonRead::int64(json, "id");
    const Json &currency = JsonRead::member(json, "baseCurrency");
    // FiatCurrency::fromJson repeats this check under its own name; this one passes the name of
    // the nested key.
    ModelText::requireObject(currency, "ExchangeSetting.baseCurrency");
    return ExchangeSetting(FiatCurrency::fromJson(currency));
}

QString ExchangeSetting::toString() const
{
    return QStringLiteral("ExchangeSetting{baseCurrency: ") + baseCurrency.toString() + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const ExchangeSetting &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
