#pragma once
// The connector for KuCoin's spot REST API.
//
// Ticker and candles come straight from KuCoin's host. Balances, market orders and order queries are
// signed here (Base64 HMAC-SHA256 under the API secret) together with the signed API passphrase, and
// relayed through the backend under "kucoin". Every market order is followed at once by a query of
// that order, so the backend sees its state; an order KuCoin gave an id counts as placed even when that
// query fails (the failure is logged). Fees are empty; trading is always available. Operations
// KuCoin does not offer here fail with the interface's unimplemented-operation error.
#include "api/exchanges/signed_exchange_api.h"

class KucoinAPI : public SignedExchangeAPI
{
public:
    // Builds the connector and starts reading its key pair (not awaited).
    static std::shared_ptr<KucoinAPI> create(User user, ExchangeConnectorOptions options = {});

    QString getExchangeName() const override { return QStringLiteral("KuCoin"); }
    QString getBaseCurrency() const override { return QStringLiteral("USDT"); }
    QString getBaseCurrencyTradingPairName() const override { return QStringLiteral("USDT"); }

    QCoro::Task<AmountMap> getAccountBalanceMap() override;
    QCoro::Task<TickerPrice> getTicker(QString pair) override;
    QCoro::Task<QList<OHLCData>> getOHLC(QString pair, int intervalMinutes) override;
    QCoro::Task<OrderFees> getFees(QString pair) override;

    // The price is not used: KuCoin fills a market order at its own price.
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double> price = {}) override;
    QCoro::Task<HttpResponse> sell(Order order, QString amount) override;
    // The symbol is not used: KuCoin finds an order by its id alone.
    QCoro::Task<HttpResponse> getOrderInfo(QString orderId, qint64 entityId = -1, QString symbol = {}) override;

    // Base64 HMAC-SHA256 of the text under the pair in use.
    QString sign(const QString &text) const;
    // Places a market order of amount (side "BUY" or "SELL") and queries it; answers the order's response.
    // `quantity` is the wire text (wireQuantity).
    QCoro::Task<HttpResponse> addOrder(QString symbol, QString side, qint64 entityId, QString quantity);

    KucoinAPI(User user, ExchangeConnectorOptions options); // use create()

private:
    // A relayed GET that signs neither query nor body.
    QCoro::Task<HttpResponse> relayedQuery(QString path, qint64 entityId);

    QString passphrase_;
};
