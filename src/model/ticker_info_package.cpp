/*
 * Reads asset packages from JSON, builds placeholders and prints packages together with their
 * tickers. Reading nests: fromJsonList calls fromJson per package, which calls
 * TickerInfo::fromJsonList for the basket, which reads each ticker. An exception from the
 * innermost level passes through all of them, so one bad ticker costs the entire list of packages.
 */
#include "model/ticker_info_package.h"

#include "model/json_read.h"
#include "model/model_support.h"
#include "model/worker.h"

#include <QStringList>

TickerInfoPackage TickerInfoPackage::fromJson(const Json &json)
{
    ModelText::requireObject(json, "TickerInfoPackage");
    TickerInfoPackage p;
    p.id = JsonRead::int64(json, "id");
    p.packageName = JsonRead::stringOrNull(json, "packageName");
    const Json &tickers = JsonRead::member(json, "tickerInfoList");
    // Checked here first so that a wrong kind is reported under the member's name.
    ModelText::requireArray(tickers, "\"tickerInfoList\"");
    p.tickerInfoList = TickerInfo::fromJsonList(tickers);
    p.totalPackageValue = JsonRead::strictDoubleOrNull(json, "totalPackageValue").value_or(0.0);
    p.exchange = ExchangeModel::fromJson(ModelRead::object(json, "exchange"));
    p.baseCurrency = FiatCurrency::fromJson(ModelRead::object(json, "baseCurrency"));
    return p;
}

QList<TickerInfoPackage> TickerInfoPackage::fromJsonList(const Json &json)
{
    return ModelRead::listOf<TickerInfoPackage>(json, [](const Json &e) { return fromJson(e); });
}

QCoro::Task<QList<TickerInfoPackage>> TickerInfoPackage::fromJsonListAsync(Json json)
{
    return Worker::run([json = std::move(json)] { return fromJsonList(json); });
}

TickerInfoPackage TickerInfoPackage::empty()
{
    TickerInfoPackage p;
    // Assigning QString() makes the optional hold an empty text, whereas a default-constructed
    // package has no name at all. The id, ticker list and value keep their member defaults.
    p.packageName = QString();
    p.exchange = ExchangeModel::empty();
    p.baseCurrency = FiatCurrency::empty();
    return p;
}

QList<TickerInfoPackage> TickerInfoPackage::emptyList() { return QList<TickerInfoPackage>(3, empty()); }

// The tickers are turned into texts first and then joined with commas, so an empty basket prints
// as [].
QString TickerInfoPackage::toString() const
{
    QStringList tickers;
    for (const auto &t : tickerInfoList)
        tickers << t.toString();
    return QStringLiteral("TickerInfoPackage{id: ") + ModelText::integer(id) + QStringLiteral(", packageName: ")
           + ModelText::text(packageName) + QStringLiteral(", tickerInfoList: [") + tickers.join(QStringLiteral(", "))
           + QStringLiteral("], totalPackageValue: ") + ModelText::real(totalPackageValue)
           + QStringLiteral(", exchange: ") + exchange.toString() + QStringLiteral(", baseCurrency: ")
           + baseCurrency.toString() + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const TickerInfoPackage &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
