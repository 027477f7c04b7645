#pragma once
// The connector for BingX's spot open API.
//
// The 24-hour ticker and candles come straight from BingX's host. Balances, market orders and order
// queries are signed here (hex HMAC-SHA256 of the query text under the API secret) and relayed under
// "bingx"; the signature travels only in the relay's "sign" field, the data text is exactly the signed
// query. Every market order is followed at once by a query of that order; an order BingX gave an id
// counts as placed even when that query fails (the failure is logged). Trading is always available.
// Operations without a BingX request here fail with the interface's unimplemented-operation error.
#include "api/exchanges/signed_exchange_api.h"

class BingXAPI : public SignedExchangeAPI
{
public:
    // Builds the connector and starts reading its key pair (not awaited).
    static std::shared_ptr<BingXAPI> create(User user, ExchangeConnectorOptions options = {});

    QString getExchangeName() const override { return QStringLiteral("BingX"); }
    QString getBaseCurrency() const override { return QStringLiteral("USDT"); }
    QString getBaseCurrencyTradingPairName() const override { return QStringLiteral("USDT"); }

    QCoro::Task<AmountMap> getAccountBalanceMap() override;
    QCoro::Task<TickerPrice> getTicker(QString pair) override;
    QCoro::Task<QList<OHLCData>> getOHLC(QString pair, int intervalMinutes) override;

    // The price is not used: BingX fills a market order at its own price.
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double> price = {}) override;
    QCoro::Task<HttpResponse> sell(Order order, QString amount) override;
    QCoro::Task<HttpResponse> getOrderInfo(QString orderId, qint64 entityId = -1, QString symbol = {}) override;

    // 64 lower-case hex digits of HMAC-SHA256 of the text under the pair in use.
    QString sign(const QString &text) const;

    BingXAPI(User user, ExchangeConnectorOptions options); // use create()

private:
    // Signs the query and relays it unchanged as the data text.
    QCoro::Task<HttpResponse> signedRequest(QString path, QString query, QString method, qint64 entityId);
    // Places a market order, then queries it with queryEntityId; answers the order's response.
    QCoro::Task<HttpResponse> marketOrder(QString symbol, QString side, QString quantity, qint64 orderEntityId,
                                          qint64 queryEntityId);
};
