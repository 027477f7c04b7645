#pragma once
// The connector for Binance's spot REST API.
//
// Book ticker and candles come straight from Binance's host. Balances and market orders are signed
// here (hex HMAC-SHA256 of the query text under the API secret); the signature is appended to the
// relayed data text and also travels in the relay's "sign" field, under "binance". An order answer
// without an order id is a refusal, whatever its status. Orders are not queried after they are placed.
// Fees are empty; trading is always available. Operations Binance does not offer here (order queries
// among them) fail with the interface's unimplemented-operation error.
#include "api/exchanges/signed_exchange_api.h"

#include <QByteArray>

class BinanceAPI : public SignedExchangeAPI
{
public:
    // Builds the connector and starts reading its key pair (not awaited).
    static std::shared_ptr<BinanceAPI> create(User user, ExchangeConnectorOptions options = {});

    QString getExchangeName() const override { return QStringLiteral("Binance"); }
    QString getBaseCurrency() const override { return QStringLiteral("USDT"); }
    QString getBaseCurrencyTradingPairName() const override { return QStringLiteral("USDT"); }

    QCoro::Task<AmountMap> getAccountBalanceMap() override;
    // Fails at once with "tradingPair cannot be null" for the empty pair.
    QCoro::Task<TickerPrice> getTicker(QString pair) override;
    QCoro::Task<QList<OHLCData>> getOHLC(QString pair, int intervalMinutes) override;
    QCoro::Task<OrderFees> getFees(QString pair) override;

    // The price is not used: Binance fills a market order at its own price.
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString amount, std::optional<double> price = {}) override;
    QCoro::Task<HttpResponse> sell(Order order, QString amount) override;

    // 64 lower-case hex digits of HMAC-SHA256 of the text under the pair in use.
    QString sign(const QString &text) const;
    static QString bytesToHex(const QByteArray &bytes);
    // Places a market order of amount; side is sent in upper case. Answers the relay's response once it
    // carries the new order's id; an answer without one fails (BinanceReader::orderId).
    // `quantity` is the wire text (wireQuantity).
    QCoro::Task<HttpResponse> addOrder(QString symbol, QString side, qint64 entityId, QString quantity);

    BinanceAPI(User user, ExchangeConnectorOptions options); // use create()
};
