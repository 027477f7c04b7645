#pragma once
// The operation set through which every screen reaches an exchange. One connector per exchange extends
// it; screens hold the current one as std::shared_ptr<IExchangeAPI> and never know which it is.
//
// Lifetime: connectors are always created with std::make_shared. Every coroutine of a connector that
// suspends takes `auto self = shared_from_this();` first, so a connector dropped on an exchange switch
// while its requests still run stays alive until the last of them has finished.
//
// Failures are thrown from the coroutines (HttpException, KeyNotSetException, FormatException,
// UnimplementedOperationException, AppException); screens catch them at the user action.
#include "api/http_client.h"
#include "core/json.h"
#include "core/number_format.h"
#include "model/balance_object.h"
#include "model/closed_trade.h"
#include "model/deposit_address.h"
#include "model/deposit_method.h"
#include "model/exchange_asset.h"
#include "model/exchange_setting.h"
#include "model/ohlc_data.h"
#include "model/open_kraken_order.h"
#include "model/order.h"
#include "model/order_fees.h"
#include "model/ticker_info.h"
#include "model/ticker_price.h"
#include "model/withdrawal_address.h"

#include <QList>
#include <QPair>
#include <QRandomGenerator>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class BackendAPI;

// Asset name to free amount, in the order the exchange answered (the same shape as BalanceMap).
using AmountMap = QList<QPair<QString, double>>;

namespace AmountMaps {
// The amount of an asset; a missing entry counts as 0.
double valueOf(const AmountMap &map, const QString &asset);
// The entry of an asset, or nullptr.
const double *find(const AmountMap &map, const QString &asset);
} // namespace AmountMaps

// One page of an exchange's trade history, filtered to a pair prefix.
struct ClosedTradePage
{
    QList<ClosedTrade> trades; // the trades of the pair, in the exchange's order
    int received = 0;          // the trades the exchange sent on this page, of every pair
};

class IExchangeAPI : public std::enable_shared_from_this<IExchangeAPI>
{
public:
    virtual ~IExchangeAPI();
    IExchangeAPI(const IExchangeAPI &) = delete;
    IExchangeAPI &operator=(const IExchangeAPI &) = delete;

    // --- Shared by all connectors ---------------------------------------------------------------

    // Order and withdrawal amounts on the wire in the amount pattern: ".5", "2.0", ".12345678". The
    // digits are the shortest text that reads back as the value, cut (never rounded up) after eight
    // places: 71790568.4 goes out as "71790568.4", not as its binary expansion "71790568.40000001".
    // formatAmount fails with FormatException "Invalid double" for NaN and infinities.
    const NumberFormat::DecimalFormat &amountFormat() const;
    QString formatAmount(double value) const;

    // How an exchange writes a quantity: the amount pattern (".5", "2.0") or the shortest form ("0.5",
    // "2.0"). Neither ever has an exponent.
    enum class WireForm { amountPattern, shortestForm };
    // The decimals a quantity is cut at when the pair names none.
    static constexpr int kWireDecimals = 8;
    // An order quantity for the wire from the text a screen hands over: read strictly (FormatException
    // "Invalid double" for an empty, unreadable or non-finite text), written as the shortest text that
    // reads back as its value, cut after `decimals` places, and refused before anything is sent
    // (FormatException "Invalid amount") when that is not above 0.
    static QString wireQuantity(const QString &amount, int decimals, WireForm form);
    // The same for a quantity worked out as a number (a limit volume, a quote amount).
    static QString wireQuantity(double amount, int decimals, WireForm form);
    // A limit price for the wire: its shortest digits cut after `decimals` places, written plain
    // ("9123456.7", "2500"); "Invalid double" for NaN and infinities, "Invalid price" when not above 0.
    static QString wirePrice(double price, int decimals);
    // A pair's lot decimals (bounded to 0..18), or kWireDecimals when it names none.
    static int lotDecimals(const TradingPair &pair);

    // The exchange's base-currency setting; the empty setting until loadExchangeSetting has run.
    const ExchangeSetting &setting() const { return setting_; }
    void setSetting(ExchangeSetting setting) { setting_ = std::move(setting); }

    // Asks the backend service for this exchange's setting and keeps it. A failure propagates and
    // leaves the previous setting in place. The backend client must outlive the call.
    QCoro::Task<void> loadExchangeSetting(BackendAPI &backend);
    // The same with the request given as a function of the exchange name (the seam under the above).
    using SettingFetcher = std::function<QCoro::Task<ExchangeSetting>(QString exchangeName)>;
    QCoro::Task<void> loadExchangeSettingWith(SettingFetcher fetch);

    // Hint texts of the API-key form: Kraken's samples for "kraken" in any letter case, else "".
    static QString getExchangeApiKeyPlaceholder(const QString &exchangeName);
    static QString getExchangeApiSecretPlaceholder(const QString &exchangeName);

    // 8 characters picked uniformly from letters and digits; used as a client order id.
    QString getRandomOidString();
    static const QString &oidAlphabet();

    // --- Provided by every connector -----------------------------------------------------------

    virtual QString getExchangeName() const = 0;
    virtual QString getBaseCurrency() const = 0;
    virtual QString getBaseCurrencySymbol() const = 0;
    virtual QString getBaseCurrencyTradingPairName() const = 0;

    virtual QCoro::Task<bool> isApiKeySetup() = 0;
    // Starts (re)loading the stored key pair; does not wait.
    virtual void readApiKey() = 0;
    // True when a balance request with this pair succeeds; otherwise the previous pair stays in use.
    virtual QCoro::Task<bool> testApiKey(QString apiKey, QString apiSecret) = 0;

    virtual QCoro::Task<AmountMap> getAccountBalanceMap() = 0;
    virtual QCoro::Task<TickerPrice> getTicker(QString pair) = 0;
    virtual QCoro::Task<QList<OHLCData>> getOHLC(QString pair, int intervalMinutes) = 0;

    // Completion means the market order was placed.
    virtual QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double> price = {}) = 0;
    virtual QCoro::Task<HttpResponse> sell(Order order, QString amount) = 0;

    // Opens the exchange's web page of the trade (or of the order list).
    virtual void openTxInBrowser(QString txid) = 0;

    // --- Optional: the defaults fail with UnimplementedOperationException before any request ---

    virtual QCoro::Task<BalanceMap> getAccountBalanceMapExtended();
    virtual QCoro::Task<OrderFees> getFees(QString pair);
    // The number of decimals the exchange takes in a limit price of the pair.
    virtual QCoro::Task<int> getPriceDecimals(QString pair);
    virtual QCoro::Task<QList<ExchangeAsset>> getAssets();
    virtual QCoro::Task<HttpResponse> buyLimit(TickerInfo ticker, double volume, double price);
    virtual QCoro::Task<HttpResponse> sellLimit(Order order, double volume, double price);
    virtual QCoro::Task<HttpResponse> getOrderInfo(QString txid, qint64 entityId = -1, QString symbol = {});
    virtual QCoro::Task<Json> cancelOrder(QString txid);
    virtual QCoro::Task<QList<OpenKrakenOrder>> getOpenOrders();
    virtual QCoro::Task<Json> getTradeHistory();
    virtual QCoro::Task<QList<ClosedTrade>> getClosedTrades(QString pairPrefix, int offset);
    // The same page with the number of trades the exchange sent before the filter: a page without a
    // trade of the pair is no end of the history, only a page the exchange sent empty is. By default
    // getClosedTrades, with its own count.
    virtual QCoro::Task<ClosedTradePage> getClosedTradePage(QString pairPrefix, int offset);
    virtual QCoro::Task<QList<DepositMethod>> getDepositMethods(QString asset);
    virtual QCoro::Task<QList<DepositAddress>> getDepositAddresses(QString asset, QString method,
                                                                   bool generateNew = false);
    virtual QCoro::Task<QList<WithdrawalAddress>> getWithdrawalAddresses();
    virtual QCoro::Task<HttpResponse> withdrawFunds(QString amount, QString withdrawalKey);

    // --- Optional with a fixed default answer --------------------------------------------------

    // Every exchange but Kraken accepts orders whenever it answers at all.
    virtual QCoro::Task<bool> isTradingAvailable();
    // 0.0 without a request.
    virtual QCoro::Task<double> getWithdrawalFee(QString withdrawalKey, double amount);
    virtual bool isWithdrawalSupported() const { return false; }

protected:
    IExchangeAPI();

    // A task that fails with UnimplementedOperationException when awaited; nothing else runs.
    template<typename T>
    static QCoro::Task<T> unimplemented(QString operation)
    {
        throw UnimplementedOperationException(operation);
        co_return T{};
    }

private:
    ExchangeSetting setting_;
    QRandomGenerator random_;
};
