#include "api/i_exchange_api.h"

#include "api/backend_api.h"

#include "api/exchanges/exchange_reading.h"
#include "core/debug_log.h"
#include "core/decimal_text.h"
#include "core/exceptions.h"
#include "core/number_format.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace AmountMaps {

const double *find(const AmountMap &map, const QString &asset)
{
    for (const auto &entry : map) {
        if (entry.first == asset)
            return &entry.second;
    }
    return nullptr;
}

double valueOf(const AmountMap &map, const QString &asset)
{
    const double *value = find(map, asset);
    return value ? *value : 0.0;
}

} // namespace AmountMaps

// Seeded from the system's entropy: client order ids must not repeat from one run to the next.
IExchangeAPI::IExchangeAPI() : setting_(ExchangeSetting::empty()), random_(QRandomGenerator::securelySeeded()) {}

IExchangeAPI::~IExchangeAPI() = default;

const NumberFormat::DecimalFormat &IExchangeAPI::amountFormat() const
{
    return NumberFormat::amountFormat();
}

QString IExchangeAPI::formatAmount(double value) const
{
    // "NaN" or "∞" must never reach an exchange as an amount.
    if (!std::isfinite(value))
        throw FormatException(QStringLiteral("Invalid double"), QString::number(value));
    return DecimalText::amountFloor(value, kWireDecimals);
}

namespace {

QString wireText(const DecimalText::Digits &digits, int decimals, IExchangeAPI::WireForm form, const QString &source)
{
    const DecimalText::Digits cut = DecimalText::floored(digits, decimals);
    if (cut.negative || cut.isZero())
        throw FormatException(QStringLiteral("Invalid amount"), source);
    return form == IExchangeAPI::WireForm::amountPattern ? DecimalText::amount(cut) : DecimalText::shortest(cut);
}

} // namespace

QString IExchangeAPI::wireQuantity(const QString &amount, int decimals, WireForm form)
{
    // The shortest text that reads back as the amount: a caller's "71790568.40000001", the binary
    // expansion of 71790568.4, goes out as "71790568.4".
    const std::optional<DecimalText::Digits> digits = DecimalText::ofDouble(ExchangeReading::parseDouble(amount));
    return wireText(*digits, decimals, form, amount);
}

QString IExchangeAPI::wireQuantity(double amount, int decimals, WireForm form)
{
    const std::optional<DecimalText::Digits> digits = DecimalText::ofDouble(ExchangeReading::finiteAmount(amount));
    return wireText(*digits, decimals, form, NumberFormat::shortest(amount));
}

QString IExchangeAPI::wirePrice(double price, int decimals)
{
    const std::optional<DecimalText::Digits> digits = DecimalText::ofDouble(ExchangeReading::finiteAmount(price));
    const DecimalText::Digits cut = DecimalText::floored(*digits, decimals);
    if (cut.negative || cut.isZero())
        throw FormatException(QStringLiteral("Invalid price"), NumberFormat::shortest(price));
    return DecimalText::plain(cut);
}

int IExchangeAPI::lotDecimals(const TradingPair &pair)
{
    if (!pair.lot_decimals)
        return kWireDecimals;
    return int(std::clamp<qint64>(*pair.lot_decimals, 0, 18));
}

QCoro::Task<void> IExchangeAPI::loadExchangeSettingWith(SettingFetcher fetch)
{
    auto self = shared_from_this();
    ExchangeSetting loaded = co_await fetch(getExchangeName());
    setting_ = std::move(loaded);
    DebugLog::line(QStringLiteral("ExchangeSettings: ") + setting_.toString() + QStringLiteral(" - ") +
                   getBaseCurrency());
}

QCoro::Task<void> IExchangeAPI::loadExchangeSetting(BackendAPI &backend)
{
    // The owner may drop its backend client while the request runs.
    std::shared_ptr<BackendAPI> client = backend.shared_from_this();
    // Named first: GCC 12 destroys a lambda temporary inside a co_await expression twice.
    SettingFetcher fetch = [client](QString exchangeName) { return client->getExchangeSetting(exchangeName); };
    QCoro::Task<void> load = loadExchangeSettingWith(std::move(fetch));
    co_await std::move(load);
}

QString IExchangeAPI::getExchangeApiKeyPlaceholder(const QString &exchangeName)
{
    if (exchangeName.toLower() == QLatin1String("kraken"))
        return QStringLiteral("Tq7Lm....Wzr4Xs2Kp8YdHuAcEj");
    return {};
}

QString IExchangeAPI::getExchangeApiSecretPlaceholder(const QString &exchangeName)
{
    if (exchangeName.toLower() == QLatin1String("kraken"))
        return QStringLiteral("Rk2vW8tQe...Hm5Lx9PcZa3NbY7u...==");
    return {};
}

const QString &IExchangeAPI::oidAlphabet()
{
    static const QString alphabet =
        QStringLiteral("AaBbCcDdEeFfGgHhIiJjKkLlMmNnOoPpQqRrSsTtUuVvWwXxYyZz1234567890");
    return alphabet;
}

QString IExchangeAPI::getRandomOidString()
{
    const QString &alphabet = oidAlphabet();
    QString oid;
    oid.reserve(8);
    for (int i = 0; i < 8; ++i)
        oid.append(alphabet.at(int(random_.bounded(quint32(alphabet.size())))));
    return oid;
}

QCoro::Task<BalanceMap> IExchangeAPI::getAccountBalanceMapExtended()
{
    return unimplemented<BalanceMap>(QStringLiteral("getAccountBalanceMapExtended"));
}

QCoro::Task<OrderFees> IExchangeAPI::getFees(QString)
{
    return unimplemented<OrderFees>(QStringLiteral("getFees"));
}

QCoro::Task<int> IExchangeAPI::getPriceDecimals(QString)
{
    return unimplemented<int>(QStringLiteral("getPriceDecimals"));
}

QCoro::Task<QList<ExchangeAsset>> IExchangeAPI::getAssets()
{
    return unimplemented<QList<ExchangeAsset>>(QStringLiteral("getAssets"));
}

QCoro::Task<HttpResponse> IExchangeAPI::buyLimit(TickerInfo, double, double)
{
    return unimplemented<HttpResponse>(QStringLiteral("buyLimit"));
}

QCoro::Task<HttpResponse> IExchangeAPI::sellLimit(Order, double, double)
{
    return unimplemented<HttpResponse>(QStringLiteral("sellLimit"));
}

QCoro::Task<HttpResponse> IExchangeAPI::getOrderInfo(QString, qint64, QString)
{
    return unimplemented<HttpResponse>(QStringLiteral("getOrderInfo"));
}

QCoro::Task<Json> IExchangeAPI::cancelOrder(QString)
{
    return unimplemented<Json>(QStringLiteral("cancelOrder"));
}

QCoro::Task<QList<OpenKrakenOrder>> IExchangeAPI::getOpenOrders()
{
    return unimplemented<QList<OpenKrakenOrder>>(QStringLiteral("getOpenOrders"));
}

QCoro::Task<Json> IExchangeAPI::getTradeHistory()
{
    return unimplemented<Json>(QStringLiteral("getTradeHistory"));
}

QCoro::Task<QList<ClosedTrade>> IExchangeAPI::getClosedTrades(QString, int)
{
    return unimplemented<QList<ClosedTrade>>(QStringLiteral("getClosedTrades"));
}

QCoro::Task<ClosedTradePage> IExchangeAPI::getClosedTradePage(QString pairPrefix, int offset)
{
    auto self = shared_from_this();
    QCoro::Task<QList<ClosedTrade>> request = getClosedTrades(pairPrefix, offset);
    ClosedTradePage page;
    page.trades = co_await std::move(request);
    page.received = int(page.trades.size());
    co_return page;
}

QCoro::Task<QList<DepositMethod>> IExchangeAPI::getDepositMethods(QString)
{
    return unimplemented<QList<DepositMethod>>(QStringLiteral("getDepositMethods"));
}

QCoro::Task<QList<DepositAddress>> IExchangeAPI::getDepositAddresses(QString, QString, bool)
{
    return unimplemented<QList<DepositAddress>>(QStringLiteral("getDepositAddresses"));
}

QCoro::Task<QList<WithdrawalAddress>> IExchangeAPI::getWithdrawalAddresses()
{
    return unimplemented<QList<WithdrawalAddress>>(QStringLiteral("getWithdrawalAddresses"));
}

QCoro::Task<HttpResponse> IExchangeAPI::withdrawFunds(QString, QString)
{
    return unimplemented<HttpResponse>(QStringLiteral("withdrawFunds"));
}

QCoro::Task<bool> IExchangeAPI::isTradingAvailable()
{
    co_return true;
}

QCoro::Task<double> IExchangeAPI::getWithdrawalFee(QString, double)
{
    co_return 0.0;
}
