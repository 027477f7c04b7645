/*
 * Answers Kraken's public and private calls from JSON held in the fake's public members. The
 * constructor fills those members with defaults and registers the public routes on the fake's own
 * server, while the private routes exist once attachTo has hooked them into a backend's relay. A
 * relayed request passes the key, signature and nonce checks in answerPrivate before its stored
 * answer is looked up by path. Handlers capture this and read the members when a request arrives,
 * so a test may change an answer at any time, but the fake must outlive the requests sent to a
 * backend it was attached to.
 */
#include "fakes/fake_kraken.h"

#include "api/exchanges/kraken_signer.h"

#include <QUrlQuery>

namespace {

// The routes attachTo registers. A new private call needs its path here and an entry in
// privateAnswers: with this one alone it is answered "Unknown method", and with the entry alone
// attachTo never routes it here.
const char *const kPrivatePaths[] = {
    "/0/private/Balance",          "/0/private/BalanceEx",       "/0/private/AddOrder",
    "/0/private/QueryOrders",      "/0/private/CancelOrder",     "/0/private/OpenOrders",
    "/0/private/TradesHistory",    "/0/private/DepositMethods",  "/0/private/DepositAddresses",
    "/0/private/WithdrawAddresses", "/0/private/WithdrawInfo",   "/0/private/Withdraw",
};

// Anything but a JSON string, a number or null included, becomes an empty text, so a missing relay
// field fails the later checks instead of throwing.
QString text(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The nonce of a relayed request: the first form field, or the "nonce" of a JSON body.
QString nonceOf(const QString &data)
{
    if (data.startsWith(QLatin1Char('{'))) {
        try {
            // The nonce must be a JSON string: {"nonce": 1700} gives an empty text, which
            // answerPrivate then refuses as an invalid signature.
            return text(JsonText::parse(data).value("nonce", Json()));
        } catch (const std::exception &) {
            return {};
        }
    }
    // A form nonce counts only as the very first field: "nonce=1700&ofs=50" gives "1700", while
    // "ofs=50&nonce=1700" gives an empty text.
    const QString first = data.section(QLatin1Char('&'), 0, 0);
    return first.startsWith(QLatin1String("nonce=")) ? first.mid(6) : QString();
}

} // namespace

// Prepares a fake that works without further setup: one known account, an answer for every path in
// kPrivatePaths and the public routes. No backend is touched until one of the attach methods is
// called.
FakeKraken::FakeKraken()
    : ticker(defaultTicker()), ohlc(defaultOhlc()), assetPairs(defaultAssetPairs()), assets(defaultAssets()),
      systemStatus(defaultSystemStatus()), server_(std::make_unique<FakeHttpServer>())
{
    secrets.insert(QString::fromLatin1(kApiKey), QString::fromLatin1(kApiSecret));
    // The answers are built once and stored, then served whatever the request's parameters are.
    // QueryOrders, for example, returns the stored order even when another txid is asked for;
    // TradesHistory with a page size set is the exception.
    privateAnswers = {
        {QStringLiteral("/0/private/Balance"), balance()},
        {QStringLiteral("/0/private/BalanceEx"), balanceEx()},
        {QStringLiteral("/0/private/AddOrder"), addOrder()},
        {QStringLiteral("/0/private/QueryOrders"), queryOrders()},
        {QStringLiteral("/0/private/CancelOrder"), cancelOrder()},
        {QStringLiteral("/0/private/OpenOrders"), openOrders()},
        {QStringLiteral("/0/private/TradesHistory"), tradesHistory()},
        {QStringLiteral("/0/private/DepositMethods"), depositMethods()},
        {QStringLiteral("/0/private/DepositAddresses"), depositAddresses()},
        {QStringLiteral("/0/private/WithdrawAddresses"), withdrawAddresses()},
        {QStringLiteral("/0/private/WithdrawInfo"), withdrawInfo()},
        {QStringLiteral("/0/private/Withdraw"), withdraw()},
    };
    server_->on("GET", QStringLiteral("/0/public/Ticker"),
                [this](const RecordedRequest &request) { return keyedByPair(request, ticker); });
    server_->on("GET", QStringLiteral("/0/public/OHLC"),
                [this](const RecordedRequest &request) { return keyedByPair(request, ohlc); });
    server_->on("GET", QStringLiteral("/0/public/AssetPairs"),
                [this](const RecordedRequest &request) { return pairsAsked(request); });
    server_->on("GET", QStringLiteral("/0/public/Assets"),
                [this](const RecordedRequest &) { return FakeResponse::json(assets); });
    server_->on("GET", QStringLiteral("/0/public/SystemStatus"),
                [this](const RecordedRequest &) { return FakeResponse::json(systemStatus); });
}

FakeKraken::~FakeKraken() = default;

// Looks for the asked pair among the entries of assetPairs. An absent, empty or unmatched pair
// gets the whole list.
FakeResponse FakeKraken::pairsAsked(const RecordedRequest &request) const
{
    // Asked for one pair (by its key or its altname), Kraken answers that pair alone.
    const std::optional<QString> pair = request.queryItem(QStringLiteral("pair"));
    // value() returns a copy, which this reference keeps alive for the loop; items() merely refers
    // to the object it walks.
    const Json &result = assetPairs.value("result", Json());
    if (pair && !pair->isEmpty() && result.is_object()) {
        for (const auto &entry : result.items()) {
            // The is_object() test has to come first, since value() throws on anything that is not
            // an object. "XBTEUR" matches the entry "XXBTZEUR" by its altname.
            const bool named = entry.key() == pair->toStdString()
                               || (entry.value().is_object() && entry.value().value("altname", std::string()) == pair->toStdString());
            if (named) {
                // Copying the whole answer keeps its "error" field. The single entry stays under
                // its own key, so asking for "XBTEUR" still returns "XXBTZEUR".
                Json one = assetPairs;
                one["result"] = Json::object();
                one["result"][entry.key()] = entry.value();
                return FakeResponse::json(one);
            }
        }
    }
    return FakeResponse::json(assetPairs);
}

// Renames the first entry of the result to the asked pair without checking that the data belongs
// to it: with the default ticker, pair=ETHEUR returns the XXBTZEUR prices under "ETHEUR". The
// stored answer is not changed.
FakeResponse FakeKraken::keyedByPair(const RecordedRequest &request, const Json &answer) const
{
    // Kraken keys the result by the pair it was asked for (in its own spelling; the asked one here).
    const std::optional<QString> pair = request.queryItem(QStringLiteral("pair"));
    const Json &result = answer.value("result", Json());
    // Without a pair to name, or without an entry to rename (a refusal stored as the answer, for
    // instance), the answer goes out as it is.
    if (!pair || pair->isEmpty() || !result.is_object() || result.empty())
        return FakeResponse::json(answer);
    Json keyed = answer;
    Json newResult = Json::object();
    bool first = true;
    for (const auto &entry : result.items()) {
        // Just the first entry takes the new name, so the others survive: for pair=XBTEUR the
        // default candles become {"XBTEUR": [...], "last": 1706634000}. A stored answer must
        // therefore have its pair entry come first when iterated.
        newResult[first ? pair->toStdString() : entry.key()] = entry.value();
        first = false;
    }
    keyed["result"] = newResult;
    return FakeResponse::json(keyed);
}

void FakeKraken::attachTo(FakeBackend &backend)
{
    for (const char *path : kPrivatePaths) {
        // The handler is not told which route it serves; answerPrivate reads the path again from
        // the relay body, where it is also part of what was signed.
        backend.onRelay(QStringLiteral("kraken"), QString::fromLatin1(path),
                        [this](const Json &relayBody) { return answerPrivate(relayBody); });
    }
}

void FakeKraken::attachPublicMarketTo(FakeBackend &backend)
{
    // These handlers read the same ohlc and ticker members as the fake's own server, so one change
    // in a test shows on both addresses.
    backend.server().on("GET", QStringLiteral("/0/public/OHLC"),
                        [this](const RecordedRequest &request) { return keyedByPair(request, ohlc); });
    backend.server().on("GET", QStringLiteral("/0/public/Ticker"),
                        [this](const RecordedRequest &request) { return keyedByPair(request, ticker); });
}

// The order of the checks decides which error a request with several faults gets: key, then
// signature, then nonce, then path.
FakeResponse FakeKraken::answerPrivate(const Json &relayBody)
{
    const QString path = text(relayBody.value("path", Json()));
    const QString data = text(relayBody.value("data", Json()));
    const QString key = text(relayBody.value("key", Json()));
    if (checkSignatures) {
        const auto secret = secrets.constFind(key);
        if (secret == secrets.constEnd())
            return FakeResponse::json(refusal(QStringLiteral("EAPI:Invalid key")));
        const QString nonce = nonceOf(data);
        bool ok = false;
        const qint64 nonceValue = nonce.toLongLong(&ok);
        // The digest covers the nonce and the relayed data exactly as received, so a field
        // reordered or re-encoded after signing is refused.
        const QString digest = QString::fromLatin1(KrakenSigner::sha256(nonce, data).toBase64());
        // A nonce that is missing or not a number is reported as an invalid signature, not as an
        // invalid nonce.
        if (!ok || KrakenSigner::sign(*secret, path, digest) != text(relayBody.value("sign", Json())))
            return FakeResponse::json(refusal(QStringLiteral("EAPI:Invalid signature")));
        // The nonce must be strictly greater than the last accepted one: after 1700, a second 1700
        // is refused and 1701 passes. An unused key starts from 0, so its first nonce must be at
        // least 1.
        if (nonceValue <= lastNonce_.value(key, 0))
            return FakeResponse::json(refusal(QStringLiteral("EAPI:Invalid nonce")));
        // Stored after the signature has matched, so a badly signed request does not use up a
        // nonce. One that goes on to an empty answer or an unknown method does.
        lastNonce_.insert(key, nonceValue);
    }
    // Comes before the lookup, so a path listed here gets no body even when privateAnswers has an
    // answer for it.
    if (emptyAnswers.contains(path))
        return FakeResponse::empty(200);
    const auto answer = privateAnswers.constFind(path);
    // Removing a path from privateAnswers is thus a way to make that call fail as unknown.
    if (answer == privateAnswers.constEnd())
        return FakeResponse::json(refusal(QStringLiteral("EGeneral:Unknown method")));
    if (path == QLatin1String("/0/private/TradesHistory") && tradesHistoryPageSize > 0)
        return FakeResponse::json(tradesHistoryPage(*answer, data));
    return FakeResponse::json(*answer);
}

// Cuts one page out of the stored trades, in the iteration order of the JSON object and not by
// time. An answer without a "trades" object, such as a refusal, is returned unchanged.
Json FakeKraken::tradesHistoryPage(const Json &answer, const QString &data) const
{
    const Json *trades = nullptr;
    if (answer.contains("result") && answer["result"].contains("trades"))
        trades = &answer["result"]["trades"];
    if (!trades || !trades->is_object())
        return answer;
    // Stays 0 when "ofs" is missing, and toInt() gives 0 as well when its value is not a number.
    int offset = 0;
    for (const QString &field : data.split(QLatin1Char('&'))) {
        if (field.startsWith(QLatin1String("ofs=")))
            offset = field.mid(4).toInt();
    }
    Json page = Json::object();
    int index = 0;
    for (const auto &entry : trades->items()) {
        // With a page size of 1 and ofs=1, the two default trades have indexes 0 and 1 and the
        // second alone is kept. An offset past the end gives an empty page, not an error.
        if (index >= offset && index < offset + tradesHistoryPageSize)
            page[entry.key()] = entry.value();
        ++index;
    }
    // The rest of the answer is kept, so "count" remains the total (2 by default) and not the size
    // of the page.
    Json paged = answer;
    paged["result"]["trades"] = page;
    return paged;
}

Json FakeKraken::refusal(const QString &error)
{
    return Json{{"error", Json::array({error.toStdString()})}};
}

Json FakeKraken::refusalWithResult(const QString &error)
{
    Json answer = refusal(error);
    answer["result"] = Json::object();
    return answer;
}

Json FakeKraken::ok(const Json &result)
{
    return Json{{"error", Json::array()}, {"result", result}};
}

Json FakeKraken::defaultTicker()
{
    return ok(JsonText::parse(R"J({"XXBTZEUR": {"a": ["105944.30000", "1", "1.000"], "b": ["105944.20000", "1", "1.000"],
        "c": ["105899.40000", "0.00009443"], "v": ["0.78648221", "163.28908096"],
        "p": ["105960.64756", "105904.39279"], "t": [35, 3276], "l": ["105853.50000", "104711.00000"],
        "h": ["106112.00000", "106613.10000"], "o": "106021.60000"}})J"));
}

Json FakeKraken::defaultOhlc()
{
    // The rows are 3600 seconds apart, oldest first, and "last" repeats the time of the final row.
    return ok(JsonText::parse(R"J({"XXBTZEUR": [
        [1706626800, "43437.5", "43593.7", "43355.5", "43361.1", "43511.3", "18.75430110", 162],
        [1706630400, "43366.3", "43529.2", "43234.2", "43485.0", "43435.3", "12.51327406", 126],
        [1706634000, "43497.5", "43594.6", "43316.4", "43409.5", "43429.8", "5.03074129", 127]],
        "last": 1706634000})J"));
}

Json FakeKraken::defaultAssetPairs()
{
    // Only the first pair has fee tables and lot_decimals; the other three leave them out. ETHWEUR
    // has the same key and altname, unlike the rest.
    return ok(JsonText::parse(R"J({"XXBTZEUR": {"altname": "XBTEUR", "wsname": "XBT/EUR", "base": "XXBT", "quote": "ZEUR",
        "pair_decimals": 1, "lot_decimals": 8,
        "fees": [[0, 0.4], [10000, 0.35], [50000, 0.24], [100000, 0.22]],
        "fees_maker": [[0, 0.25], [10000, 0.2], [50000, 0.14], [100000, 0.12]],
        "fee_volume_currency": "ZUSD"},
        "XETHZEUR": {"altname": "ETHEUR", "wsname": "ETH/EUR", "base": "XETH", "quote": "ZEUR", "pair_decimals": 2},
        "ETHWEUR": {"altname": "ETHWEUR", "wsname": "ETHW/EUR", "base": "ETHW", "quote": "ZEUR", "pair_decimals": 3},
        "XETHXXBT": {"altname": "ETHXBT", "wsname": "ETH/XBT", "base": "XETH", "quote": "XXBT", "pair_decimals": 5}})J"));
}

Json FakeKraken::defaultAssets()
{
    return ok(JsonText::parse(R"J({
        "XXBT": {"aclass": "currency", "altname": "XBT", "decimals": 10, "display_decimals": 5, "collateral_value": 1, "status": "enabled"},
        "DOT.S": {"aclass": "currency", "altname": "DOT.S", "decimals": 10, "display_decimals": 8, "status": "enabled"},
        "XETH": {"aclass": "currency", "altname": "ETH", "decimals": 10, "display_decimals": 5, "status": "enabled"},
        "ZEUR": {"aclass": "currency", "altname": "EUR", "decimals": 4, "display_decimals": 2, "status": "enabled"}})J"));
}

Json FakeKraken::defaultSystemStatus(const QString &status)
{
    return ok(Json{{"status", status.toStdString()}, {"timestamp", "2024-01-30T12:00:00Z"}});
}

Json FakeKraken::balance()
{
    // The amounts carry as many decimals as defaultAssets gives for each asset: 4 for ZEUR, 10 for
    // XXBT and XETH. XETH is a holding of zero.
    return ok(JsonText::parse(R"J({"ZEUR": "1250.5000", "XXBT": "0.0123400000", "XETH": "0.0000000000"})J"));
}

Json FakeKraken::balanceEx()
{
    // Part of each balance is on hold, leaving 1250.5 - 100 = 1150.5 ZEUR and 0.5 - 0.1 = 0.4
    // XXBT. The XXBT amount differs from the one in balance().
    return ok(JsonText::parse(R"J({"ZEUR": {"balance": "1250.5000", "hold_trade": "100.0000"},
        "XXBT": {"balance": "0.5", "hold_trade": "0.1"}})J"));
}

Json FakeKraken::addOrder(const QString &txid)
{
    return ok(Json{{"descr", {{"order", "buy 0.50000000 XBTEUR @ market"}}},
                   {"txid", Json::array({txid.toStdString()})}});
}

Json FakeKraken::queryOrders(const QString &txid)
{
    // A fully executed order whose figures agree: 0.5 x 43361.1 = 21680.55. The times and userref
    // are texts here, but numbers in openOrders().
    Json order = JsonText::parse(R"J({"refid": null, "userref": "0", "status": "closed", "opentm": "1705260547.472000",
        "starttm": "0", "expiretm": "0", "descr": {"pair": "XBTEUR", "type": "buy", "ordertype": "market",
        "price": "0", "price2": "0", "leverage": "none", "order": "buy 0.50000000 XBTEUR @ market", "close": ""},
        "vol": "0.50000000", "vol_exec": "0.50000000", "cost": "21680.55", "fee": "56.37", "price": "43361.1",
        "stopprice": "0.000000", "limitprice": "0.000000", "misc": "", "oflags": "fciq"})J");
    // The order is keyed by txid, whose default equals that of addOrder(), so an order placed with
    // the defaults can be queried next.
    return ok(Json{{txid.toStdString(), order}});
}

Json FakeKraken::cancelOrder()
{
    return ok(Json{{"count", 1}});
}

Json FakeKraken::openOrders()
{
    // The first order is partly filled, with 0.025 of 0.1 executed and 0.075 left; the second is
    // untouched. One names its pair by key (XETHZEUR), the other by altname (XBTEUR).
    return ok(JsonText::parse(R"J({"open": {
        "OR6EGN-KQSEG-AMI6CL": {"refid": null, "userref": 0, "status": "open", "opentm": 1705259439.563,
            "starttm": 0, "expiretm": 0, "descr": {"pair": "XETHZEUR", "type": "buy", "ordertype": "limit",
            "price": "2000.00", "price2": "0", "leverage": "none", "order": "buy 0.10000000 ETHEUR @ limit 2000.00",
            "close": ""}, "vol": "0.10000000", "vol_exec": "0.02500000", "cost": "0.000000", "fee": "0.000000",
            "price": "0.000000", "stopprice": "0.000000", "limitprice": "0.000000", "misc": "", "oflags": "fciq"},
        "OB5VMB-B4U2U-DK2WRW": {"refid": null, "userref": 0, "status": "open", "opentm": 1705259000.1,
            "starttm": 0, "expiretm": 0, "descr": {"pair": "XBTEUR", "type": "sell", "ordertype": "limit",
            "price": "52000.0", "price2": "0", "leverage": "none", "order": "sell 0.01000000 XBTEUR @ limit 52000.0",
            "close": ""}, "vol": "0.01000000", "vol_exec": "0.00000000", "cost": "0.000000", "fee": "0.000000",
            "price": "0.000000", "stopprice": "0.000000", "limitprice": "0.000000", "misc": "", "oflags": "fciq"}}})J"));
}

Json FakeKraken::tradesHistory()
{
    // Costs match price times volume: 30010 x 0.02 = 600.2 and 1800.5 x 0.1 = 180.05. Keep "count"
    // equal to the number of trades when adding one, as paging does not recompute it.
    return ok(JsonText::parse(R"J({"trades": {
        "THVRQM-33VKH-UCI7BS": {"ordertxid": "OQCLML-BW3P3-BUCMWZ", "postxid": "TKH2SE-M7IF5-CFI7LT",
            "pair": "XXBTZEUR", "time": 1688667796.8802, "type": "buy", "ordertype": "limit",
            "price": "30010.00000", "cost": "600.20000", "fee": "0.00000", "vol": "0.02000000",
            "margin": "0.00000", "misc": "", "trade_id": 40274859, "maker": true},
        "TCWJEG-FL4SZ-3FKGH6": {"ordertxid": "OQCLML-BW3P3-BUCMWZ", "postxid": "TKH2SE-M7IF5-CFI7LT",
            "pair": "XETHZEUR", "time": 1688667769.6396, "type": "sell", "ordertype": "market",
            "price": "1800.50000", "cost": "180.05000", "fee": "0.46800", "vol": "0.10000000",
            "margin": "0.00000", "misc": "", "trade_id": 39482674, "maker": false}},
        "count": 2})J"));
}

Json FakeKraken::depositMethods()
{
    // "limit" is false in one entry and a text in the other, and "gen-address" is missing from the
    // second, so a reader has to cope with both forms.
    return ok(JsonText::parse(R"J([{"method": "Bitcoin", "limit": false, "fee": "0.0000000000", "gen-address": true,
        "minimum": "0.00010000"}, {"method": "Bitcoin Lightning", "limit": "0.10000000", "fee": "0.00000000",
        "minimum": "0.00001000"}])J"));
}

Json FakeKraken::depositAddresses()
{
    return ok(JsonText::parse(R"J([{"address": "bc1qxdsh4sdd29h6ldehz0se5c61asq8cgwyjf2y3z", "expiretm": "0", "new": true},
        {"address": "3BnGP6ZfVp3pmzVUfCoBWtJXCAvmpx2Zoz", "expiretm": "0"}])J"));
}

Json FakeKraken::withdrawAddresses()
{
    return ok(JsonText::parse(R"J([{"address": "DE89370400440532013000", "asset": "ZEUR", "method": "Bank Frick (SEPA)",
        "key": "My Bank", "verified": true}])J"));
}

Json FakeKraken::withdrawInfo(const QString &fee)
{
    // Amount and default fee add up to 99.09 + 0.91 = 100.00. Passing another fee leaves the
    // amount at 99.09.
    return ok(Json{{"method", "Bank Frick (SEPA)"}, {"limit", "22000.00"}, {"amount", "99.09"},
                   {"fee", fee.toStdString()}});
}

Json FakeKraken::withdraw()
{
    return ok(Json{{"refid", "FTQcuak-V6Za8qrWnhzTx67yYHz8Tg"}});
}
