#pragma once
// An asset package: a basket of tickers that the backend defines, with its total value, exchange and
// base currency.
#include "core/json.h"
#include "model/exchange_model.h"
#include "model/fiat_currency.h"
#include "model/ticker_info.h"

#include <QCoro/QCoroTask>
#include <QDebug>
#include <QList>

#include <optional>

class TickerInfoPackage
{
public:
    qint64 id = -1;
    std::optional<QString> packageName;
    QList<TickerInfo> tickerInfoList;
    double totalPackageValue = 0.0;
    ExchangeModel exchange;
    FiatCurrency baseCurrency;

    // "id" integer; "packageName" optional text; "tickerInfoList" a required array read with
    // TickerInfo::fromJsonList (one bad ticker fails the package); "totalPackageValue" strict real
    // (default 0.0); "exchange" and "baseCurrency" required objects. Throws FormatException.
    static TickerInfoPackage fromJson(const Json &json);
    // One bad package fails the list.
    static QList<TickerInfoPackage> fromJsonList(const Json &json);
    static QCoro::Task<QList<TickerInfoPackage>> fromJsonListAsync(Json json);

    // The placeholder: id -1, empty name, no tickers, value 0.0, placeholder exchange and currency.
    static TickerInfoPackage empty();
    // 3 placeholders.
    static QList<TickerInfoPackage> emptyList();

    QString toString() const;
};

QDebug operator<<(QDebug debug, const TickerInfoPackage &value);
