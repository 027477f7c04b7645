/*
 * Imitates KuCoin's market data on a server of its own and its signed account and order calls
 * through answerRelayed. The constructor registers the two public routes and then seeds the data
 * they serve. A relayed request must pass the key, passphrase and signature checks before its
 * method and path are looked at. Orders placed that way are kept in orders, where a later GET by
 * id finds them and orderRecord turns them into a filled order.
 */
#include "fakes/fake_kucoin.h"

#include "api/exchanges/kucoin_signer.h"
#include "fakes/fake_exchange_support.h"

#include <QDateTime>

namespace {

const char *const kOk = "200000";

// The envelope of a successful answer. The code is a text, not a number, and refusals use "msg" in
// place of "data".
FakeResponse wrapped(const Json &data)
{
    return FakeResponse::json(Json{{"code", kOk}, {"data", data}});
}

// Matches the exact spelling, so "1min" is known and "1m" is not.
bool knownType(const QString &type)
{
    static const QStringList types = {QStringLiteral("1min"),  QStringLiteral("3min"),  QStringLiteral("5min"),
                                      QStringLiteral("15min"), QStringLiteral("30min"), QStringLiteral("1hour"),
                                      QStringLiteral("2hour"), QStringLiteral("4hour"), QStringLiteral("6hour"),
                                      QStringLiteral("8hour"), QStringLiteral("12hour"), QStringLiteral("1day"),
                                      QStringLiteral("1week"), QStringLiteral("1month")};
    return types.contains(type);
}

} // namespace

FakeKucoin::FakeKucoin() : server_(std::make_unique<FakeHttpServer>())
{
    // The handlers read stats and candles when a request arrives, so entries added after
    // construction are served too.
    server_->on("GET", QStringLiteral("/api/v1/market/stats"), [this](const RecordedRequest &request) {
        const QString symbol = request.queryItem(QStringLiteral("symbol")).value_or(QString());
        if (stats.contains(symbol))
            return wrapped(stats.value(symbol));
        // KuCoin answers an unknown pair with empty prices rather than an error.
        return wrapped(Json{{"time", QDateTime::currentMSecsSinceEpoch()}, {"symbol", symbol.toStdString()},
                            {"buy", nullptr}, {"sell", nullptr}, {"last", nullptr}});
    });
    server_->on("GET", QStringLiteral("/api/v1/market/candles"), [this](const RecordedRequest &request) {
        const QString symbol = request.queryItem(QStringLiteral("symbol")).value_or(QString());
        // Checked before the symbol, so a request wrong in both gets "Unsupported type".
        if (!knownType(request.queryItem(QStringLiteral("type")).value_or(QString())))
            return FakeResponse::json(Json{{"code", "400100"}, {"msg", "Unsupported type"}}, 400);
        if (!candles.contains(symbol))
            return FakeResponse::json(Json{{"code", "400100"}, {"msg", "This pair is not provided at present"}}, 400);
        // The type is validated but does not select anything: the same stored rows are returned
        // for "1min" and "1day".
        return wrapped(candles.value(symbol));
    });
    seed();
}

FakeKucoin::~FakeKucoin() = default;

// Replaces accounts and the BTC-USDT entries. Calling it again keeps other symbols in stats and
// candles, as well as the orders placed so far.
void FakeKucoin::seed()
{
    // USDT is held in two accounts, trade and main, so a total has to add them: 26.66759503 + 0.01
    // = 26.67759503.
    accounts = Json::array({accountRecord(QStringLiteral("548674591753"), QStringLiteral("USDT"), QStringLiteral("trade"),
                                          QStringLiteral("26.66759503")),
                            accountRecord(QStringLiteral("63355cd156298d0001b66e61"), QStringLiteral("USDT"),
                                          QStringLiteral("main"), QStringLiteral("0.01")),
                            accountRecord(QStringLiteral("63355cd156298d0001b66e62"), QStringLiteral("BTC"),
                                          QStringLiteral("trade"), QStringLiteral("0.00120000"))});
    stats.insert(QStringLiteral("BTC-USDT"), statsRecord(QStringLiteral("BTC-USDT"), QStringLiteral("67192.5"),
                                                         QStringLiteral("67192.6")));
    // Rows run newest first, 60 seconds apart, and the close comes directly after the open, before
    // high and low: the oldest row closes at 10416, where the next one opens.
    candles.insert(QStringLiteral("BTC-USDT"),
                   Json::array({Json::array({"1566789720", "10411.5", "10401.9", "10411.5", "10396.3", "29.11357276",
                                             "302889.301529914"}),
                                Json::array({"1566789660", "10416", "10411.5", "10422.3", "10411.5", "15.61781842",
                                             "162703.708997029"}),
                                Json::array({"1566789600", "10408.6", "10416", "10416", "10405.4", "12.45584973",
                                             "129666.51508559"})}));
}

// The whole balance is available and nothing is on hold.
Json FakeKucoin::accountRecord(const QString &id, const QString &currency, const QString &type, const QString &balance)
{
    return Json{{"id", id.toStdString()},           {"currency", currency.toStdString()},
                {"type", type.toStdString()},       {"balance", balance.toStdString()},
                {"available", balance.toStdString()}, {"holds", "0"}};
}

// Just the symbol, buy and sell vary. "last" stays 67193 for any pair, so a test that needs
// another last price must change the record itself.
Json FakeKucoin::statsRecord(const QString &symbol, const QString &buy, const QString &sell)
{
    return Json{{"time", 1729173207043LL},      {"symbol", symbol.toStdString()}, {"buy", buy.toStdString()},
                {"sell", sell.toStdString()},   {"changeRate", "-0.0014"},       {"changePrice", "-98.5"},
                {"high", "68321.4"},            {"low", "66683.3"},              {"vol", "1836.03034612"},
                {"volValue", "124068431.06726933"}, {"last", "67193"},          {"averagePrice", "67281.21437289"},
                {"takerFeeRate", "0.001"},      {"makerFeeRate", "0.001"}};
}

// Reports a stored order as completed at once: inactive, with dealSize equal to the ordered size.
// Price, funds and fee are "0" whatever the order said, and a field the order lacked becomes an
// empty text.
Json FakeKucoin::orderRecord(const Json &order)
{
    return Json{{"id", order.value("id", "")},
                {"clientOid", order.value("clientOid", "")},
                {"symbol", order.value("symbol", "")},
                {"opType", "DEAL"},
                {"type", order.value("type", "")},
                {"side", order.value("side", "")},
                {"price", "0"},
                {"size", order.value("size", "")},
                {"funds", "0"},
                {"dealSize", order.value("size", "")},
                {"dealFunds", "0"},
                {"fee", "0"},
                {"feeCurrency", "USDT"},
                {"timeInForce", "GTC"},
                {"channel", "API"},
                {"tradeType", "TRADE"},
                {"isActive", false},
                {"cancelExist", false},
                {"createdAt", 1729577515444LL}};
}

FakeResponse FakeKucoin::refuse(const char *code, const char *message, int status) const
{
    return FakeResponse::json(Json{{"code", code}, {"msg", message}}, status);
}

// Checks the credentials in a fixed order, rebuilds the signed text from the relayed data, and
// then answers the accounts and orders calls from the fake's state.
FakeResponse FakeKucoin::answerRelayed(const Json &relayBody)
{
    using namespace FakeExchangeSupport;
    const QString path = text(relayBody, "path");
    const QString method = text(relayBody, "method");
    if (text(relayBody, "key") != apiKey)
        return refuse("400003", "KC-API-KEY not exists");
    // The relay must carry the passphrase in the form signPassphrase gives it under the API
    // secret, not the plain one.
    if (text(relayBody, "passphrase") != KucoinSigner::signPassphrase(apiSecret, passphrase))
        return refuse("400004", "Invalid KC-API-PASSPHRASE");

    // The data text: timestamp and signature first, as they are (a Base64 signature may hold '+', which
    // a form decoder would turn into a space), then the order's fields as a query form.
    const QStringList pieces = text(relayBody, "data").split(QLatin1Char('&'));
    // Takes a field by position and name, without decoding. A missing or misplaced field gives an
    // empty text, which then fails the signature check. The value keeps any '=' padding, since
    // just the prefix is cut off.
    const auto raw = [&](int index, const QString &name) {
        const QString prefix = name + QLatin1Char('=');
        return pieces.size() > index && pieces[index].startsWith(prefix) ? pieces[index].mid(prefix.size()) : QString();
    };
    const QString timestamp = raw(0, QStringLiteral("timestamp"));
    const QString signature = raw(1, QStringLiteral("signature"));
    Json body = Json::object();
    // Every value becomes a JSON string, so size=0.5 is signed as "size":"0.5" and not as a
    // number.
    for (const auto &[name, value] : decodeQuery(pieces.mid(2).join(QLatin1Char('&'))))
        body[name.toStdString()] = value.toStdString();
    // For a POST the signature covers this compact JSON and not the form text, so the sender must
    // have signed the same keys in the same order. Other methods are signed with an empty body.
    const QString bodyText = method == QLatin1String("POST") ? QString::fromStdString(body.dump()) : QString();
    const QString expected = KucoinSigner::sign(apiSecret, KucoinSigner::prehash(timestamp, method, path, bodyText));
    // The signature arrives twice, inside the data and as "sign" in the relay body. Both copies
    // must agree with each other and with the expected one.
    if (signature != text(relayBody, "sign") || signature != expected)
        return refuse("400005", "Invalid KC-API-SIGN");

    if (method == QLatin1String("GET") && path == QLatin1String("/api/v1/accounts"))
        return wrapped(accounts);
    if (method == QLatin1String("POST") && path == QLatin1String("/api/v1/orders")) {
        // A refused order is not stored and takes no id. The refusal stays set, so later orders
        // are refused too until the test clears it.
        if (orderRefusal)
            return FakeResponse::json(Json{{"code", orderRefusal->code.toStdString()}, {"msg", orderRefusal->message.toStdString()}},
                                      orderRefusal->status);
        // Ids supplied by the test are used up first. After that the counter, padded to four
        // digits, is appended: 1 gives "670fd33bf9406e0007ab0001". It advances only when an id is
        // made up.
        const QString id = nextOrderIds.isEmpty() ? QStringLiteral("670fd33bf9406e0007ab%1").arg(++madeUpIds_, 4, 10, QLatin1Char('0'))
                                                  : nextOrderIds.takeFirst();
        // Added once the signature has been checked, because the id is not part of what the sender
        // signed.
        body["id"] = id.toStdString();
        orders.append(body);
        return wrapped(Json{{"orderId", id.toStdString()}});
    }
    const QString orderPrefix = QStringLiteral("/api/v1/orders/");
    if (method == QLatin1String("GET") && path.startsWith(orderPrefix)) {
        // Everything after the prefix is the id, compared as a whole with the stored ones.
        const std::string id = path.mid(orderPrefix.size()).toStdString();
        for (const Json &order : orders) {
            if (order.value("id", "") == id)
                return wrapped(orderRecord(order));
        }
        return refuse("400100", "order not exist.", 404);
    }
    // Reached by correctly signed requests for any other method or path; a bad signature was
    // already refused above.
    return refuse("404000", "Not Found", 404);
}
