#include "fakes/fake_coinbase.h"

#include "fakes/fake_exchange_support.h"

#include "core/exceptions.h"

#include <QDateTime>
#include <QUrl>
#include <QUrlQuery>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

using FakeExchangeSupport::text;

namespace {

// What a client sent, as JSON; anything unreadable is the discarded value, which no check accepts.
Json parsedOrDiscarded(const QByteArray &text)
{
    try {
        return JsonText::parse(text);
    } catch (const FormatException &) {
        return Json(Json::value_t::discarded);
    }
}

FakeResponse coinbaseError(const char *error, const char *message, int status)
{
    return FakeResponse::json(
        Json{{"error", error}, {"code", status == 401 ? 16 : 5}, {"message", message}, {"error_details", message}}, status);
}

bool verifyEs256(const QByteArray &publicPem, const QByteArray &message, const QByteArray &raw)
{
    if (raw.size() != 64)
        return false;
    BIO *bio = BIO_new_mem_buf(publicPem.constData(), int(publicPem.size()));
    EVP_PKEY *key = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    if (!key)
        return false;
    // JWS carries r || s; OpenSSL verifies the DER form.
    ECDSA_SIG *sig = ECDSA_SIG_new();
    const auto *bytes = reinterpret_cast<const unsigned char *>(raw.constData());
    ECDSA_SIG_set0(sig, BN_bin2bn(bytes, 32, nullptr), BN_bin2bn(bytes + 32, 32, nullptr));
    unsigned char *der = nullptr;
    const int derLen = i2d_ECDSA_SIG(sig, &der);
    EVP_MD_CTX *ctx = EVP_MD_CTX_new();
    const bool ok = derLen > 0 && EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key) == 1
                    && EVP_DigestVerify(ctx, der, size_t(derLen),
                                        reinterpret_cast<const unsigned char *>(message.constData()),
                                        size_t(message.size()))
                           == 1;
    EVP_MD_CTX_free(ctx);
    OPENSSL_free(der);
    ECDSA_SIG_free(sig);
    EVP_PKEY_free(key);
    return ok;
}

} // namespace

const QString FakeCoinbase::kTestKeyName = QStringLiteral("organizations/test-organization/apiKeys/test-api-key");
const QString FakeCoinbase::kTestPrivatePem = QStringLiteral(
    "-----BEGIN EC PRIVATE KEY-----\n"
    "MHcCAQEEIKwf3Uox30cRWzRBOPoPOH5p0Gpb0Dt8zUKXUEM5fMkGoAoGCCqGSM49\n"
    "AwEHoUQDQgAEbAtpLlSZYVOwYICz+uEyxcS29vRIujiES/gQ1DC7FV4zK4JuYE9v\n"
    "qDyGZQYjdXHLM7I6f/QnnOITL+dXYWBHRA==\n"
    "-----END EC PRIVATE KEY-----\n");
const QByteArray FakeCoinbase::kTestPublicPem = QByteArrayLiteral(
    "-----BEGIN PUBLIC KEY-----\n"
    "MFkwEwYHKoZIzj0CAQYIKoZIzj0DAQcDQgAEbAtpLlSZYVOwYICz+uEyxcS29vRI\n"
    "ujiES/gQ1DC7FV4zK4JuYE9vqDyGZQYjdXHLM7I6f/QnnOITL+dXYWBHRA==\n"
    "-----END PUBLIC KEY-----\n");

FakeCoinbase::FakeCoinbase()
    : market_(std::make_unique<FakeHttpServer>()), brokerage_(std::make_unique<FakeHttpServer>())
{
    market_->on("GET", QStringLiteral("/products/*"), [this](const RecordedRequest &request) {
        const QStringList parts = request.path.split(QLatin1Char('/'));
        // "", "products", id, "ticker" | "candles"
        if (parts.size() != 4)
            return FakeResponse::json(Json{{"message", "NotFound"}}, 404);
        const QString product = QUrl::fromPercentEncoding(parts[2].toUtf8());
        if (parts[3] == QLatin1String("ticker")) {
            if (!tickers.contains(product))
                return FakeResponse::json(Json{{"message", "NotFound"}}, 404);
            return FakeResponse::json(tickers.value(product));
        }
        if (parts[3] == QLatin1String("candles")) {
            static const QStringList granularities{QStringLiteral("60"), QStringLiteral("300"), QStringLiteral("900"),
                                                   QStringLiteral("3600"), QStringLiteral("21600"),
                                                   QStringLiteral("86400")};
            if (!granularities.contains(request.queryItem(QStringLiteral("granularity")).value_or(QString())))
                return FakeResponse::json(Json{{"message", "Unsupported granularity"}}, 400);
            if (!candles.contains(product))
                return FakeResponse::json(Json{{"message", "NotFound"}}, 404);
            return FakeResponse::json(candles.value(product));
        }
        return FakeResponse::json(Json{{"message", "NotFound"}}, 404);
    });
    brokerage_->setFallback([this](const RecordedRequest &request) {
        const QString auth = QString::fromLatin1(request.header("Authorization").value_or(QByteArray()));
        const QString token = auth.startsWith(QLatin1String("Bearer ")) ? auth.mid(7) : QString();
        const QString query = request.method == "POST" ? QString::fromUtf8(request.body)
                                                       : QString::fromLatin1(request.query);
        return answerPrivate(QString::fromLatin1(request.method), request.path, query, token, apiKey);
    });
    seed();
}

FakeCoinbase::~FakeCoinbase() = default;

QString FakeCoinbase::brokerageHost() const
{
    return QUrl(brokerageUrl()).host();
}

Json FakeCoinbase::accountRecord(const QString &currency, const QString &available, const QString &hold)
{
    const std::string cur = currency.toStdString();
    return Json{{"uuid", "8bfc20d7-f7c6-4422-bf07-8243ca4169fe"},
                {"name", cur + " Wallet"},
                {"currency", cur},
                {"available_balance", {{"value", available.toStdString()}, {"currency", cur}}},
                {"default", true},
                {"active", true},
                {"created_at", "2021-05-31T09:59:59Z"},
                {"updated_at", "2024-01-15T10:30:00Z"},
                {"deleted_at", nullptr},
                {"type", currency == QLatin1String("EUR") ? "FIAT" : "CRYPTO"},
                {"ready", true},
                {"hold", {{"value", hold.toStdString()}, {"currency", cur}}},
                {"retail_portfolio_id", "portfolio-001"}};
}

Json FakeCoinbase::tickerRecord(const QString &bid, const QString &ask)
{
    return Json{{"ask", ask.toStdString()},
                {"bid", bid.toStdString()},
                {"volume", "11005.02587005"},
                {"trade_id", 995098663},
                {"price", ask.toStdString()},
                {"size", "0.00064"},
                {"time", "2026-04-07T00:28:58.544778Z"}};
}

Json FakeCoinbase::candleRow(qint64 startSeconds, double low, double high, double open, double close)
{
    return Json::array({startSeconds, low, high, open, close, 355.82896243});
}

void FakeCoinbase::seed()
{
    tickers.clear();
    candles.clear();
    tickers.insert(QStringLiteral("BTC-EUR"), tickerRecord(QStringLiteral("63923.66"), QStringLiteral("63923.67")));
    tickers.insert(QStringLiteral("ETH-EUR"), tickerRecord(QStringLiteral("3101.1"), QStringLiteral("3101.25")));
    candles.insert(QStringLiteral("BTC-EUR"),
                   Json::array({candleRow(1712192400, 66055.14, 66331.99, 66312.4, 66181.6),
                                candleRow(1712188800, 65857.35, 66387.77, 65984.18, 66314.59)}));
    accounts = Json::array({accountRecord(QStringLiteral("EUR"), QStringLiteral("10000.50"), QStringLiteral("450.00")),
                            accountRecord(QStringLiteral("BTC"), QStringLiteral("1.23456789"), QStringLiteral("0.005"))});
    orders.clear();
    fills = Json::array({Json{{"entry_id", "dc7424ac5193601ae273cf704ece1667987d8c0b1077faa5fe3213e8e9efbd30"},
                              {"trade_id", "19fc7eee-f4b4-40a7-8104-033da1db5311"},
                              {"order_id", "01b6e467-b659-432f-9490-c7cefe949564"},
                              {"trade_time", "2023-11-26T10:19:47.504Z"},
                              {"trade_type", "FILL"},
                              {"price", "0.392"},
                              {"size", "10"},
                              {"commission", "0.03136"},
                              {"product_id", "ADA-EUR"},
                              {"liquidity_indicator", "TAKER"},
                              {"size_in_quote", false},
                              {"side", "SELL"}}});
}

FakeCoinbase::Token FakeCoinbase::decodeToken(const QString &token, const QByteArray &publicPem)
{
    Token out;
    const QList<QByteArray> parts = token.toLatin1().split('.');
    if (parts.size() != 3)
        return out;
    const auto decode = [](const QByteArray &part) {
        return QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    };
    out.header = parsedOrDiscarded(decode(parts[0]));
    out.claims = parsedOrDiscarded(decode(parts[1]));
    out.verified = verifyEs256(publicPem, parts[0] + '.' + parts[1], decode(parts[2]));
    return out;
}

QString FakeCoinbase::checkToken(const QString &method, const QString &path, const QString &token,
                                 const QString &key) const
{
    if (token.isEmpty())
        return QStringLiteral("missing token");
    const Token decoded = decodeToken(token, publicKeyPem);
    if (!decoded.verified)
        return QStringLiteral("signature does not verify");
    if (text(decoded.header, "kid") != key || text(decoded.claims, "sub") != key || key != apiKey)
        return QStringLiteral("unknown key");
    if (text(decoded.claims, "uri") != method + QLatin1Char(' ') + brokerageHost() + path)
        return QStringLiteral("token bound to another request");
    const qint64 now = nowSeconds > 0 ? nowSeconds : QDateTime::currentSecsSinceEpoch();
    const qint64 nbf = decoded.claims.value("nbf", qint64(0));
    const qint64 exp = decoded.claims.value("exp", qint64(0));
    if (now < nbf || now >= exp)
        return QStringLiteral("token expired");
    return {};
}

FakeResponse FakeCoinbase::answerRelayed(const Json &relayBody)
{
    return answerPrivate(text(relayBody, "method"), text(relayBody, "path"), text(relayBody, "data"),
                         text(relayBody, "jwtToken"), text(relayBody, "key"));
}

FakeResponse FakeCoinbase::answerPrivate(const QString &method, const QString &path, const QString &data,
                                         const QString &token, const QString &key)
{
    const QString refusal = checkToken(method, path, token, key);
    if (!refusal.isEmpty())
        return coinbaseError("UNAUTHENTICATED", refusal.toUtf8().constData(), 401);

    const QString ordersPath = QStringLiteral("/api/v3/brokerage/orders");
    const QString historicalPrefix = QStringLiteral("/api/v3/brokerage/orders/historical/");
    if (method == QLatin1String("GET") && path == QLatin1String("/api/v3/brokerage/accounts")) {
        const QUrlQuery query(data);
        const int limit = query.hasQueryItem(QStringLiteral("limit")) ? query.queryItemValue(QStringLiteral("limit")).toInt() : 49;
        Json page = Json::array();
        for (std::size_t i = 0; i < accounts.size() && i < std::size_t(limit); ++i)
            page.push_back(accounts[i]);
        const bool more = accounts.size() > page.size();
        return FakeResponse::json(Json{{"accounts", page},
                                       {"has_next", more},
                                       {"cursor", more ? std::to_string(page.size()) : std::string()},
                                       {"size", page.size()}});
    }
    if (method == QLatin1String("POST") && path == ordersPath) {
        const Json body = parsedOrDiscarded(data.toUtf8());
        if (!body.is_object())
            return coinbaseError("INVALID_ARGUMENT", "malformed order body", 400);
        if (refuseOrders) {
            return FakeResponse::json(Json{{"success", false},
                                           {"failure_reason", "UNKNOWN_FAILURE_REASON"},
                                           {"order_id", ""},
                                           {"error_response",
                                            {{"error", "INSUFFICIENT_FUND"},
                                             {"message", "Insufficient balance in source account"},
                                             {"error_details", ""},
                                             {"preview_failure_reason", "PREVIEW_INSUFFICIENT_FUND"}}},
                                           {"order_configuration", body.value("order_configuration", Json::object())}});
        }
        const std::string id = "11111-00000-" + std::to_string(100000 + nextOrder_++);
        Json placed = body;
        placed["order_id"] = id;
        orders.append(placed);
        return FakeResponse::json(Json{{"success", true},
                                       {"failure_reason", "UNKNOWN_FAILURE_REASON"},
                                       {"order_id", id},
                                       {"success_response",
                                        {{"order_id", id},
                                         {"product_id", body.value("product_id", "")},
                                         {"side", body.value("side", "")},
                                         {"client_order_id", body.value("client_order_id", "")}}},
                                       {"order_configuration", body.value("order_configuration", Json::object())}});
    }
    if (method == QLatin1String("GET") && path == QLatin1String("/api/v3/brokerage/orders/historical/fills"))
        return FakeResponse::json(Json{{"fills", fills}, {"cursor", ""}});
    if (method == QLatin1String("GET") && path == QLatin1String("/api/v3/brokerage/orders/historical/batch")) {
        Json open = Json::array();
        return FakeResponse::json(Json{{"orders", open}, {"sequence", "0"}, {"has_next", false}, {"cursor", ""}});
    }
    if (method == QLatin1String("GET") && path.startsWith(historicalPrefix)) {
        const std::string id = path.mid(historicalPrefix.size()).toStdString();
        for (const Json &order : orders) {
            if (order["order_id"] != id)
                continue;
            return FakeResponse::json(Json{{"order",
                                            {{"order_id", id},
                                             {"product_id", order.value("product_id", "")},
                                             {"user_id", "2222-000000-000000"},
                                             {"order_configuration", order.value("order_configuration", Json::object())},
                                             {"side", order.value("side", "")},
                                             {"client_order_id", order.value("client_order_id", "")},
                                             {"status", "FILLED"},
                                             {"time_in_force", "IMMEDIATE_OR_CANCEL"},
                                             {"created_time", "2021-05-31T09:59:59Z"},
                                             {"completion_percentage", "100"},
                                             {"filled_size", "0.001"},
                                             {"average_filled_price", "50"},
                                             {"number_of_fills", "1"},
                                             {"order_type", "MARKET"},
                                             {"product_type", "SPOT"}}}});
        }
        return coinbaseError("NOT_FOUND", "order with this orderID was not found", 404);
    }
    return coinbaseError("NOT_FOUND", "Not Found", 404);
}
