/*
 * Plays the backend service in memory: a fallback handler on the fake HTTP server passes requests
 * to one routing function, which answers from containers held by the object. A constructor flag
 * fills those containers with linked sample records, and create, update and delete routes change
 * them, so later reads in the same run see the effect. Signing in issues a token that the routes
 * under /api/ accept while authentication is required. Exchange calls take a separate path:
 * answers are scripted beforehand per exchange and path, and the accepted relay bodies are
 * recorded for later checks.
 */
#include "fakes/fake_backend.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUrl>

#include <algorithm>

namespace {

std::string s(const QString &text)
{
    return text.toStdString();
}

// Reads JSON text leniently: null, numbers and objects give an empty text instead of an exception.
// Together with value(key, Json()), one isEmpty() test then covers an absent field, a field of the
// wrong kind and an empty one.
QString q(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

// The error helpers repeat the HTTP status inside the JSON body, so a client that reads either
// place sees the same code. Keep both numbers equal when adding one.
FakeResponse unauthorized()
{
    return FakeResponse::json(Json{{"status", 401}, {"error", "Unauthorized"}}, 401);
}

FakeResponse notFound(const QString &what)
{
    return FakeResponse::json(Json{{"status", 404}, {"error", "Not Found"}, {"message", s(what)}}, 404);
}

FakeResponse badRequest(const QString &what)
{
    return FakeResponse::json(Json{{"status", 400}, {"error", "Bad Request"}, {"message", s(what)}}, 400);
}

FakeResponse ok()
{
    return FakeResponse::empty(200);
}

// The first value of a query item, decoded; the empty text when absent. The service reads the first of
// repeated items (the ticker list carries two sizes).
QString item(const RecordedRequest &request, const QString &name)
{
    return request.queryItem(name).value_or(QString());
}

// An absent size, a text that is no number, zero and negative numbers give the fallback: "5" gives
// 5, while "0", "-3" and "abc" give 20 when the fallback is 20.
int sizeOf(const RecordedRequest &request, int fallback)
{
    bool valid = false;
    const int size = item(request, QStringLiteral("size")).toInt(&valid);
    return valid && size > 0 ? size : fallback;
}

// A missing or non-text field counts as empty text. An empty needle matches any record, so a
// search without a term lists everything. The record itself must be a JSON object, because value()
// throws on other kinds.
bool containsText(const Json &record, const char *key, const QString &needle)
{
    return q(record.value(key, Json())).contains(needle, Qt::CaseInsensitive);
}

// Descending by a numeric field, as "field,DESC" asks; other sorts keep the stored order.
Json sorted(Json list, const QString &sort)
{
    // A sort without a comma or with an empty field name returns the list untouched. With two
    // parts, "price,DESC" sorts downwards and another second word sorts upwards.
    const QStringList parts = sort.split(QLatin1Char(','));
    if (parts.size() < 2 || parts.at(0).isEmpty())
        return list;
    const std::string key = s(parts.at(0));
    const bool descending = parts.at(1).compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    // The stable sort keeps records with equal values in stored order. A missing or non-numeric
    // field counts as 0.0, so sorting by a text field compares equal throughout and changes
    // nothing.
    std::stable_sort(list.begin(), list.end(), [&](const Json &a, const Json &b) {
        const auto value = [&](const Json &r) {
            const Json &v = r.contains(key) ? r.at(key) : Json();
            return v.is_number() ? v.get<double>() : 0.0;
        };
        // The comparison must stay strict in both directions: with >= two equal records would each
        // come before the other, which std::stable_sort does not allow.
        return descending ? value(a) > value(b) : value(a) < value(b);
    });
    return list;
}

Json firstN(const Json &list, int n)
{
    // Starting from an explicit array makes an empty result serialize as [] and not as null, so
    // clients can loop over it without a special case.
    Json out = Json::array();
    for (const auto &entry : list) {
        if (int(out.size()) >= n)
            break;
        out.push_back(entry);
    }
    return out;
}

// A PDF's first and last lines: enough to be told apart from an error page.
QByteArray samplePdf()
{
    return QByteArrayLiteral("%PDF-1.4\n% Tavolin history export\n1 0 obj\n<< /Type /Catalog >>\nendobj\n%%EOF\n");
}

} // namespace

// The demo account, the export bytes and the installer answer are set up in both modes. Without
// seeding, a test can still sign in, but it supplies the records it wants to read.
FakeBackend::FakeBackend(QString accountStatusPath, bool seedData)
    : server_(std::make_unique<FakeHttpServer>()), accountStatusPath_(std::move(accountStatusPath))
{
    // The handler captures this, so the object must stay at its address while the server can call
    // it. The try block turns exceptions from JSON parsing, at() and get() into a 400 answer,
    // which lets the routes read bodies without guards of their own.
    server_->setFallback([this](const RecordedRequest &request) {
        try {
            return handle(request);
        } catch (const std::exception &error) {
            // A body the service cannot read (no JSON, a field of the wrong kind).
            return badRequest(QString::fromUtf8(error.what()));
        }
    });
    addAccount(QString::fromLatin1(kDemoEmail), QString::fromLatin1(kDemoPassword));
    exportBytes = samplePdf();
    installer = FakeResponse::bytes(QByteArrayLiteral("MSIX-PACKAGE-BYTES"), "application/octet-stream");
    if (seedData)
        seed();
}

// Defined here, where FakeHttpServer is a complete type, which std::unique_ptr needs in order to
// delete it.
FakeBackend::~FakeBackend() = default;

// Inserting under an email that already exists replaces the whole account, so its reset counter
// and deletion mark start again from their defaults.
void FakeBackend::addAccount(const QString &email, const QString &password, bool emailVerified)
{
    Account account;
    account.password = password;
    account.emailVerified = emailVerified;
    accounts.insert(email, account);
}

// Searches from the newest token backwards, since logins append to the list and one account can
// hold several tokens. Gives no value when the email has not signed in.
std::optional<QString> FakeBackend::lastTokenOf(const QString &email) const
{
    for (auto it = issuedTokens.crbegin(); it != issuedTokens.crend(); ++it) {
        if (it->second == email)
            return it->first;
    }
    return std::nullopt;
}

// Hands out the current number and then advances it. Positions, wallets and exchange settings
// created by requests share this one counter, so their ids do not repeat among themselves.
qint64 FakeBackend::nextId()
{
    return nextId_++;
}

// ---- records ----
// Coin logos point at the loopback discard port: a card that loads one fails at once, and no test
// ever asks a name server.

Json FakeBackend::metadataRecord(qint64 id, const QString &symbol, const QString &name)
{
    // The slug is the lower-case name with blanks turned into hyphens, so "Bitcoin Cash" becomes
    // "bitcoin-cash". The logo file is named after the lower-case symbol.
    return Json{{"id", id},
                {"logo", s(QStringLiteral("http://127.0.0.1:9/coins/%1.png").arg(symbol.toLower()))},
                {"name", s(name)},
                {"symbol", s(symbol)},
                {"slug", s(name.toLower().replace(QLatin1Char(' '), QLatin1Char('-')))}};
}

// The alternative name is taken as given and not built from base and quote, so the caller must
// keep them in step. tickerRecord passes symbol + quote: XBT and EUR give altname "XBTEUR" and
// wsname "XBT/EUR".
Json FakeBackend::pairRecord(qint64 id, const QString &altname, const QString &base, const QString &quote)
{
    return Json{{"id", id},
                {"altname", s(altname)},
                {"wsname", s(base + QLatin1Char('/') + quote)},
                {"base", s(base)},
                {"quote", s(quote)},
                {"lot_decimals", 8},
                {"ordermin", 0.0001},
                {"costmin", 0.5}};
}

// Open and volumeCounter follow from the price, while change stays fixed: a price of 100 gives an
// open of 98 and a volumeCounter of 12550. The coin metadata shares the ticker's id and is
// embedded with the pair, so positionRecord can copy both from here.
Json FakeBackend::tickerRecord(qint64 id, const QString &symbol, const QString &name, double price, const QString &quote)
{
    return Json{{"id", id},
                {"altname", s(symbol + quote)},
                {"price", price},
                {"open", price * 0.98},
                {"change", 1.02},
                {"volume", 125.5},
                {"volumeCounter", 125.5 * price},
                {"trades", 1234},
                {"cmcAssetMetadata", metadataRecord(id, symbol, name)},
                {"tradingPair", pairRecord(id, symbol + quote, symbol, quote)}};
}

// Builds a position on top of a tickerRecord, whose price, altname, metadata and pair must be
// present because at() throws otherwise. 0.5 bought at 40000 with a price of 42000.5 gives
// gesamtwertAktuell 21000.25 and pnlEuro 1000.25.
Json FakeBackend::positionRecord(qint64 id, const Json &ticker, double amount, double buyPrice, const QString &buyDate)
{
    const double price = ticker.at("price").get<double>();
    // The profit figure is a ratio and not a percentage: 42000.5 / 40000 is about 1.05, and 1.0
    // means no change. A buy price of zero also gives 1.0, which avoids a division by zero.
    const double ratio = buyPrice > 0.0 ? price / buyPrice : 1.0;
    return Json{{"id", id},
                {"kaufdatum", s(buyDate)},
                {"tradingPairName", ticker.at("altname")},
                {"asset", ticker.at("cmcAssetMetadata").at("symbol")},
                {"anzahl", amount},
                {"stueckpreisZumKauf", buyPrice},
                {"gesamtwertZumKaufdatum", amount * buyPrice},
                {"botAutoSellThreshold", 0.0},
                {"stueckpreisAktuell", price},
                {"gesamtwertAktuell", amount * price},
                {"txid", s(QStringLiteral("OFAKE-%1").arg(id))},
                {"tag", ""},
                {"fee", 0.26},
                {"tradingPair", ticker.at("tradingPair")},
                {"tickerInfo", ticker},
                {"cmcAssetMetadata", ticker.at("cmcAssetMetadata")},
                {"pnl", ratio},
                {"pnlEuro", amount * (price - buyPrice)},
                {"notes", ""},
                {"lastSync", nullptr},
                {"takeProfitTxId", nullptr}};
}

// Derives totals and profit from amount and prices: 2 sold at 1800 after buying at 1500 gives
// pnleuro 600 and pnl 1.2. As in positionRecord, pnl is a ratio that falls back to 1.0 without a
// buy price. The sale date is stored as given, and the history route filters and sorts by its
// text.
Json FakeBackend::historyRecord(qint64 id, const QString &symbol, const QString &saleDate, double amount,
                                double buyPrice, double sellPrice)
{
    return Json{{"id", id},
                {"kaufdatum", "2023-01-10T09:00:00"},
                {"asset", s(symbol)},
                {"anzahlVerkauft", amount},
                {"stueckpreisZumKauf", buyPrice},
                {"stueckpreisZumVerkauf", sellPrice},
                {"pnleuro", amount * (sellPrice - buyPrice)},
                {"gesamtwertZumKauf", amount * buyPrice},
                {"gesamtwertZumVerkauf", amount * sellPrice},
                {"pnl", buyPrice > 0.0 ? sellPrice / buyPrice : 1.0},
                {"verkaufsdatum", s(saleDate)},
                {"tag", ""},
                {"krakenOrderID", id},
                {"krakenBuyOrderTxid", s(QStringLiteral("OBUY-%1").arg(id))},
                {"krakenSellOrderTxid", s(QStringLiteral("OSELL-%1").arg(id))},
                {"buyOrderFee", 0.5},
                {"sellOrderFee", 0.6},
                {"notes", ""},
                {"email", kDemoEmail},
                {"cmcAssetMetadata", metadataRecord(id, symbol, symbol)}};
}

// The site address ends in .test, a domain reserved for testing, so it cannot lead to a public
// website.
Json FakeBackend::exchangeRecord(qint64 id, const QString &name)
{
    return Json{{"id", id},
                {"exchangeName", s(name)},
                {"websiteUrl", s(QStringLiteral("https://www.%1.test").arg(name.toLower()))},
                {"logo", s(name.toLower() + QStringLiteral(".png"))},
                {"colorHex", "#5741D9"},
                {"disabled", false}};
}

Json FakeBackend::fiatRecord(qint64 id, const QString &code, const QString &altname, const QString &name,
                             const QString &symbol)
{
    return Json{{"id", id},       {"code", s(code)},       {"num", 978}, {"d", 2}, {"name", s(name)},
                {"altname", s(altname)}, {"currencySymbol", s(symbol)}};
}

// Sums up a list of position records. Losses are added with their sign, so totalLoss is zero or
// negative. For the two seeded positions the total is 21000.25 + 4500.5 = 25500.75, the profit
// 1000.25 and the loss -499.5.
Json FakeBackend::accountInfoRecord(const Json &positionList)
{
    double total = 0.0, profit = 0.0, loss = 0.0;
    Json donut = Json::object();
    for (const auto &p : positionList) {
        const double value = p.at("gesamtwertAktuell").get<double>();
        const double pnl = p.at("pnlEuro").get<double>();
        total += value;
        (pnl >= 0.0 ? profit : loss) += pnl;
        // The series is an object keyed by asset, so a later position in the same asset replaces
        // the earlier entry, while the totals above add both.
        donut[p.at("asset").get<std::string>()] = Json{{"anzahl", p.at("anzahl")},
                                                        {"eurValue", value},
                                                        {"logo", p.at("cmcAssetMetadata").at("logo")},
                                                        {"colorHex", "#F7931A"},
                                                        {"averageBuyPrice", p.at("stueckpreisZumKauf")},
                                                        {"stueckpreisAktuell", p.at("stueckpreisAktuell")}};
    }
    return Json{{"count", qint64(positionList.size())},
                {"logo", "Crypto"},
                {"totalValue", total},
                {"totalProfit", profit},
                {"totalLoss", loss},
                {"notRealizedProfit", profit},
                {"notRealizedLoss", loss},
                {"donutSeries", donut}};
}

// Wraps a list as the first and last page. The counts come from the content passed in, so a list
// already cut to 1 of 3 entries reports totalElements 1. It does not cut by itself: callers apply
// firstN before it, with the same size.
Json FakeBackend::page(const Json &content, int size)
{
    const auto count = qint64(content.size());
    return Json{{"content", content},
                {"pageable", Json{{"pageNumber", 0}, {"pageSize", size}, {"offset", 0}}},
                {"totalElements", count},
                {"totalPages", count == 0 ? 0 : 1},
                {"last", true},
                {"size", size},
                {"number", 0},
                {"first", true},
                {"numberOfElements", count},
                {"empty", count == 0}};
}

// The order of steps matters: tickers come before the positions built from them, positions before
// the account summary and the history detail, and history before the partial sells. The package
// reads the first exchange and its first currency, so both lists must be filled by then.
void FakeBackend::seed()
{
    const QStringList names{QStringLiteral("Kraken"),  QStringLiteral("KuCoin"),  QStringLiteral("Binance"),
                            QStringLiteral("BingX"),   QStringLiteral("Bitrue"),  QStringLiteral("Coinbase")};
    exchanges = Json::array();
    for (int i = 0; i < names.size(); ++i) {
        exchanges.push_back(exchangeRecord(i + 1, names.at(i)));
        // The first exchange gets currency codes with a leading Z, such as ZEUR, while the others
        // use plain EUR. The altname is EUR in both cases, so code and altname differ for one
        // exchange and agree for the rest.
        fiatCurrencies[names.at(i)] = Json::array({
            fiatRecord(1, i == 0 ? QStringLiteral("ZEUR") : QStringLiteral("EUR"), QStringLiteral("EUR"),
                       QStringLiteral("Euro"), QStringLiteral("€")),
            fiatRecord(2, i == 0 ? QStringLiteral("ZUSD") : QStringLiteral("USD"), QStringLiteral("USD"),
                       QStringLiteral("US Dollar"), QStringLiteral("$")),
        });
    }

    const Json btc = tickerRecord(1, QStringLiteral("XBT"), QStringLiteral("Bitcoin"), 42000.5);
    const Json eth = tickerRecord(2, QStringLiteral("ETH"), QStringLiteral("Ethereum"), 2250.25);
    const Json sol = tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 95.75);
    tickers[QStringLiteral("Kraken")] = Json::array({btc, eth, sol});
    // Ticker id 1 starts as a favourite, so the first toggle request for it removes the mark.
    favoriteIds = {1};

    positions[QStringLiteral("Kraken")] = Json::array({
        positionRecord(101, btc, 0.5, 40000.0),
        positionRecord(102, eth, 2.0, 2500.0, QStringLiteral("2024-02-10T12:30:00")),
    });
    // The summary is computed once from the positions as they stand here. Requests that later add,
    // change or delete a position leave it as it is, so a test that needs new totals must set
    // accountInfo again.
    accountInfo[QStringLiteral("Kraken")] = Json::array({accountInfoRecord(positions[QStringLiteral("Kraken")])});
    // The same order id stands in openOrders below, so the order shows up both as open and as not
    // synced.
    unsyncedOrders[QStringLiteral("Kraken")] = Json::array({"OQCLML-BW3P3-BUCMWZ"});
    openOrders = Json::array({Json{{"orderId", "OQCLML-BW3P3-BUCMWZ"}}});

    history[QStringLiteral("Kraken")] = Json::array({
        historyRecord(201, QStringLiteral("ETH"), QStringLiteral("2023-09-01T12:30:00"), 2.0, 1500.0, 1800.0),
        historyRecord(202, QStringLiteral("SOL"), QStringLiteral("2024-03-15T08:00:00"), 10.0, 100.0, 90.0),
    });
    // The keys tie the samples together: history record 201 points back to the ETH position 102,
    // and position 102 lists record 201 as its partial sale. Changing an id in one place breaks
    // the link.
    historyDetails[201] = Json{{"initialOrderStillActive", true},
                               {"initialOrder", positions[QStringLiteral("Kraken")].at(1)}};
    partialSells[102] = Json::array({history[QStringLiteral("Kraken")].at(0)});

    // The package total is the sum of the two embedded prices, 42000.5 + 2250.25 = 44250.75. It is
    // a fixed number and must be updated together with them.
    packages = Json::array({Json{{"id", 1},
                                 {"packageName", "Top 2"},
                                 {"tickerInfoList", Json::array({btc, eth})},
                                 {"totalPackageValue", 44250.75},
                                 {"exchange", exchanges.at(0)},
                                 {"baseCurrency", fiatCurrencies[QStringLiteral("Kraken")].at(0)}}});
    marketData = Json{{"totalMarketCap", 2450000000000.0}};
    // The isDismissible flag is the text "true" and not a JSON boolean, so a client reading this
    // record has to accept text there.
    serverStatus = Json::array({Json{{"id", 1},
                                     {"dateFrom", "2024-01-01T00:00:00"},
                                     {"dateTo", "2099-12-31T23:59:59"},
                                     {"message", "Wartungsarbeiten am Sonntag"},
                                     {"isDismissible", "true"}}});
    testerCredentials = Json{{"apiKey", "tester-api-key"}, {"apiSecret", "dGLllKAeDWWsH0IodH=="}};
    // The two wallets differ on purpose of coverage: the first has its balance as text and carries
    // a logo, the second has a number and no logo field. A reader must cope with both shapes.
    wallets = Json::array({Json{{"id", 1},
                                {"address", "bc1qxy2kgdygjrsqtzq2n0yrf2493p83kkfjhx0wlh"},
                                {"assetName", "Bitcoin"},
                                {"balance", "0.125"},
                                {"eurValue", 5250.06},
                                {"logo", "http://127.0.0.1:9/logos/btc.png"}},
                           Json{{"id", 2},
                                {"address", "rN7n7otQDd6FczFgLdSqtcsAUxDkw6fzRH"},
                                {"assetName", "XRP"},
                                {"balance", 1520.5},
                                {"eurValue", 912.3}}});
}

// ---- relay ----

void FakeBackend::onRelay(const QString &exchange, const QString &path, ExchangeAnswer answer)
{
    // Answers are keyed by the lower-case exchange, a blank and the path. Scripting the same pair
    // again replaces the earlier answer. relay() uses the exchange as it stands in the URL, so the
    // match needs a lower-case segment there.
    relayAnswers_.insert(exchange.toLower() + QLatin1Char(' ') + path, std::move(answer));
}

void FakeBackend::onRelay(const QString &exchange, const QString &path, const Json &answer)
{
    // The lambda holds its own copy of the answer, so the caller's value may go away and repeated
    // calls get the same JSON with status 200.
    onRelay(exchange, path, [answer](const Json &) { return FakeResponse::json(answer); });
}

// Returns the recorded bodies in order of arrival. An empty path selects the whole traffic of the
// exchange; otherwise the path inside the body must match exactly.
QList<Json> FakeBackend::relayedTo(const QString &exchange, const QString &path) const
{
    QList<Json> out;
    for (const auto &r : relayed) {
        if (r.exchange == exchange.toLower() && (path.isEmpty() || q(r.body.value("path", Json())) == path))
            out.append(r.body);
    }
    return out;
}

// Checks the body's shape first, records it, and then runs the scripted answer. A rejected body is
// therefore not in the record.
FakeResponse FakeBackend::relay(const QString &exchange, const RecordedRequest &request)
{
    Json body;
    try {
        body = request.json();
    } catch (const std::exception &) {
        return badRequest(QStringLiteral("relay body is no JSON"));
    }
    // The object test must come first, because value() throws on arrays and plain values. Both
    // fields must be text, and an empty data text is accepted.
    if (!body.is_object() || !body.value("path", Json()).is_string() || !body.value("data", Json()).is_string())
        return badRequest(QStringLiteral("relay body needs path and data"));
    if (q(body.value("key", Json())).isEmpty())
        return badRequest(QStringLiteral("relay body needs an API key"));
    // Recording comes before the lookup, so a request without a scripted answer can still be found
    // through relayedTo().
    relayed.append(Relayed{exchange, body});
    const QString path = q(body.at("path"));
    const auto it = relayAnswers_.constFind(exchange + QLatin1Char(' ') + path);
    if (it == relayAnswers_.constEnd()) {
        // Status 501 with the exchange and path in the message sets a forgotten onRelay() apart
        // from the 404 of an unknown route.
        return FakeResponse::json(
            Json{{"status", 501}, {"message", s(QStringLiteral("no scripted answer for %1 %2").arg(exchange, path))}},
            501);
    }
    return (*it)(body);
}

// ---- requests ----

std::optional<QString> FakeBackend::authorizedEmail(const RecordedRequest &request) const
{
    const QByteArray value = request.header("authorization").value_or(QByteArray());
    if (value.startsWith("Bearer ")) {
        const QString token = QString::fromUtf8(value.mid(7));
        for (const auto &[issued, email] : issuedTokens) {
            if (issued == token)
                return email;
        }
        return std::nullopt;
    }
    if (value.startsWith("Basic ")) {
        const QString pair = QString::fromUtf8(QByteArray::fromBase64(value.mid(6)));
        const qsizetype colon = pair.indexOf(QLatin1Char(':'));
        if (colon < 0)
            return std::nullopt;
        const QString email = pair.left(colon);
        const auto it = accounts.constFind(email);
        if (it != accounts.constEnd() && it->password == pair.mid(colon + 1))
            return email;
    }
    return std::nullopt;
}

// Tries the routes from top to bottom, and the first match answers. The public routes come first,
// then the access check, then the routes under /api/. A route placed above the check would be open
// to requests without credentials.
FakeResponse FakeBackend::handle(const RecordedRequest &request)
{
    const QByteArray &method = request.method;
    const QString path = QUrl::fromPercentEncoding(request.path.toUtf8());
    // "/api/kraken-order/102" gives "api", "kraken-order" and "102", so the resource is part 1.
    // Below, at() is used after a size check, while value() gives an empty text for a part that is
    // not there.
    const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);

    if (method == "GET" && path == QLatin1String(kInstallerPath))
        return installer;

    if (method == "POST" && path == QLatin1String("/login")) {
        const QByteArray value = request.header("authorization").value_or(QByteArray());
        // Login insists on the Basic scheme, since authorizedEmail() would also accept a token and
        // let an old one be exchanged for a new one.
        const std::optional<QString> email = value.startsWith("Basic ") ? authorizedEmail(request) : std::nullopt;
        if (!email)
            return unauthorized();
        // The running number makes tokens of the same account differ: two first logins give
        // numbers 1 and 2. The older token stays in the list and keeps working.
        const QString token = QStringLiteral("fake-token-%1-%2").arg(issuedTokens.size() + 1).arg(*email);
        issuedTokens.append({token, *email});
        return FakeResponse::json(Json{{"token", s(token)}, {"expiresIn", 86400}});
    }
    if (method == "POST" && path == QLatin1String("/register")) {
        const Json body = request.json();
        const QString email = q(body.value("email", Json()));
        if (email.isEmpty() || q(body.value("password", Json())).isEmpty())
            return badRequest(QStringLiteral("email and password are required"));
        // A known email is refused with 409 before addAccount(), which would otherwise overwrite
        // its password and flags. A new account starts unverified.
        if (accounts.contains(email))
            return FakeResponse::json(Json{{"status", 409}, {"message", "User already exists"}}, 409);
        addAccount(email, q(body.at("password")), false);
        return FakeResponse::json(Json{{"email", s(email)}, {"emailVerified", false}});
    }
    if (method == "POST" && path == QLatin1String("/reset-password")) {
        const QString email = q(request.json().value("email", Json()));
        // The contains() test is needed because operator[] would create an account for an unknown
        // address.
        if (accounts.contains(email))
            ++accounts[email].passwordResets;
        return ok(); // the same answer for unknown addresses: nobody learns who has an account
    }

    if (!path.startsWith(QLatin1String("/api/")))
        return notFound(path);
    // With requireAuth switched off the email can be empty here, so the routes below that use it
    // test it first.
    const std::optional<QString> email = authorizedEmail(request);
    if (requireAuth && !email)
        return unauthorized();

    // The path is set by the constructor and must begin with /api/ to get this far. Without a
    // signed-in account the answer has an empty email and the default verification flag.
    if (method == "GET" && path == accountStatusPath_) {
        const Account account = email ? accounts.value(*email) : Account();
        return FakeResponse::json(Json{{"email", s(email.value_or(QString()))}, {"emailVerified", account.emailVerified}});
    }
    if (method == "GET" && path == QLatin1String("/api/status"))
        return FakeResponse::json(serverStatus);
    if (method == "GET" && path == QLatin1String("/api/tester"))
        return FakeResponse::json(testerCredentials);
    // Marks the request and keeps the account, so its password and tokens still work afterwards.
    if (method == "DELETE" && path == QLatin1String("/api/deletion")) {
        if (email)
            accounts[*email].deletionRequested = true;
        return ok();
    }
    if (method == "POST" && path == QLatin1String("/api/feedback")) {
        Json record = Json::object();
        // Form fields are stored under their own names. For a file part the name, type and byte
        // count are kept but not the content, and a second file would replace these three entries.
        for (const auto &part : parseMultipart(request)) {
            if (part.fileName) {
                record["fileName"] = part.fileName->toStdString();
                record["contentType"] = part.contentType.toStdString();
                record["size"] = part.data.size();
            } else {
                record[part.name.toStdString()] = part.data.toStdString();
            }
        }
        feedbacks.append(record);
        return ok();
    }

    if (method == "GET" && path == QLatin1String("/api/sign")) {
        // The data item stays as sent: Base64's '+' must not turn into a blank.
        QByteArray data;
        for (const QByteArray &pair : request.query.split('&')) {
            if (pair.startsWith("data="))
                data = QByteArray::fromPercentEncoding(pair.mid(5));
        }
        // The strict option stops at a character outside the Base64 alphabet, so damaged data
        // gives a 400 answer and not the hash of something else.
        const auto decoded = QByteArray::fromBase64Encoding(data, QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded)
            return badRequest(QStringLiteral("data is no Base64"));
        const QByteArray hash = QCryptographicHash::hash(*decoded, QCryptographicHash::Sha256).toBase64();
        return FakeResponse::json(Json{{"hash", hash.toStdString()}});
    }
    // Takes "/api/<exchange>/submit" for whatever exchange name the path carries, and passes that
    // name on unchanged.
    if (method == "POST" && parts.size() == 3 && parts.at(2) == QLatin1String("submit"))
        return relay(parts.at(1), request);

    // ---- positions ----
    if (parts.value(1) == QLatin1String("kraken-order")) {
        if (method == "GET" && parts.size() == 2) {
            Json list = Json::array();
            const QString search = item(request, QStringLiteral("search"));
            for (const auto &p : positions.value(item(request, QStringLiteral("exchangeName")), Json::array())) {
                // Matches the asset code or the coin's name, so "bit" finds the XBT position
                // through "Bitcoin".
                if (search.isEmpty() || containsText(p, "asset", search)
                    || containsText(p.at("cmcAssetMetadata"), "name", search))
                    list.push_back(p);
            }
            const int size = sizeOf(request, 20);
            // Sorting must come before cutting: with size 1 and a descending sort, cutting first
            // would return the first stored record and not the largest.
            return FakeResponse::json(page(firstN(sorted(list, item(request, QStringLiteral("sort"))), size), size));
        }
        if (method == "POST" && parts.size() == 2) {
            const QString exchange = item(request, QStringLiteral("exchangeName"));
            const Json body = request.json();
            const QString pairName = q(body.value("tradingPairName", Json()));
            Json ticker = tickerRecord(nextId(), q(body.value("asset", Json())), q(body.value("asset", Json())),
                                       body.value("stueckpreisAktuell", 0.0));
            for (const auto &t : tickers.value(exchange, Json::array())) {
                if (q(t.at("altname")) == pairName)
                    ticker = t;
            }
            Json record = positionRecord(nextId(), ticker, body.value("anzahl", 0.0),
                                         body.value("stueckpreisZumKauf", 0.0), q(body.value("kaufdatum", Json())));
            // The names are set back to what the client sent, since positionRecord() took them
            // from the ticker.
            record["tradingPairName"] = s(pairName);
            record["asset"] = body.value("asset", Json(""));
            positions[exchange].push_back(record);
            return FakeResponse::json(record);
        }
        if (method == "PUT" && parts.size() == 2) {
            const Json body = request.json();
            const qint64 id = body.value("id", qint64(-1));
            // Looks through the lists of all exchanges, since the request carries an id but no
            // exchange is read. The reference is needed to change the stored record and not a
            // copy.
            for (auto &list : positions) {
                for (auto &p : list) {
                    if (p.at("id").get<qint64>() != id)
                        continue;
                    // Merges the sent fields into the record and leaves the others alone, so a
                    // partial body is enough. The id is skipped to keep the record findable.
                    // Derived values such as gesamtwertAktuell are not recomputed; they change
                    // when the body contains them.
                    for (const auto &[key, value] : body.items()) {
                        if (key != "id")
                            p[key] = value;
                    }
                    return FakeResponse::json(p);
                }
            }
            return notFound(QStringLiteral("position %1").arg(id));
        }
        if (method == "DELETE" && parts.size() == 3) {
            const qint64 id = parts.at(2).toLongLong();
            for (auto &list : positions) {
                for (auto it = list.begin(); it != list.end(); ++it) {
                    if (it->at("id").get<qint64>() == id) {
                        // Erasing invalidates the iterator, so the function must return here and
                        // not continue the loop. A path part that is no number reads as 0 and ends
                        // in the 404 below unless a record has that id.
                        list.erase(it);
                        return ok();
                    }
                }
            }
            return notFound(QStringLiteral("position %1").arg(id));
        }
        if (method == "GET" && parts.value(2) == QLatin1String("not-synced")) {
            const Json ids = unsyncedOrders.value(item(request, QStringLiteral("exchangeName")), Json::array());
            return FakeResponse::json(Json{{"exchangeOrderIds", ids}});
        }
        if (method == "GET" && parts.value(2) == QLatin1String("partial-sell") && parts.size() == 4) {
            const int size = sizeOf(request, 20);
            // The last path part is the position's id. A position without partial sales gives an
            // empty page and not a 404.
            return FakeResponse::json(page(firstN(partialSells.value(parts.at(3).toLongLong(), Json::array()), size), size));
        }
        if (method == "GET" && parts.value(2) == QLatin1String("account"))
            return FakeResponse::json(accountInfo.value(item(request, QStringLiteral("exchangeName")), Json::array()));
    }
    if (method == "GET" && path == QLatin1String("/api/open-order"))
        return FakeResponse::json(openOrders);

    // ---- history ----
    if (method == "GET" && path == QLatin1String("/api/history")) {
        const QString query = item(request, QStringLiteral("query"));
        const QString year = item(request, QStringLiteral("year"));
        Json list = Json::array();
        for (const auto &h : history.value(item(request, QStringLiteral("exchangeName")), Json::array())) {
            if (!query.isEmpty() && !containsText(h, "asset", query))
                continue;
            // The year is compared with the start of the date text, so "2023" accepts
            // "2023-09-01T12:30:00". Both filters must hold when both are sent.
            if (!year.isEmpty() && !q(h.value("verkaufsdatum", Json())).startsWith(year))
                continue;
            list.push_back(h);
        }
        // Newest sale first. Comparing text works because dates such as "2024-03-15T08:00:00" run
        // from year to second with fixed widths, so text order is time order. The sort comes
        // before the cut to size, which keeps the latest sales.
        std::stable_sort(list.begin(), list.end(), [](const Json &a, const Json &b) {
            return q(a.value("verkaufsdatum", Json())) > q(b.value("verkaufsdatum", Json()));
        });
        const int size = sizeOf(request, 20);
        return FakeResponse::json(page(firstN(list, size), size));
    }
    if (method == "GET" && parts.size() == 4 && parts.at(1) == QLatin1String("history")
        && parts.at(2) == QLatin1String("detail")) {
        const auto it = historyDetails.constFind(parts.at(3).toLongLong());
        return it == historyDetails.constEnd() ? notFound(path) : FakeResponse::json(*it);
    }
    if (method == "GET" && path == QLatin1String("/api/export")) {
        // The comparison is case-sensitive, so "pdf" is refused just like a missing format.
        if (item(request, QStringLiteral("fileFormat")) != QLatin1String("PDF"))
            return badRequest(QStringLiteral("unknown file format"));
        return FakeResponse::bytes(exportBytes, "application/pdf");
    }

    // ---- tickers, favourites, packages, market ----
    if (method == "GET" && path == QLatin1String("/api/ticker")) {
        const int size = sizeOf(request, 20);
        const Json list = tickers.value(item(request, QStringLiteral("exchangeName")), Json::array());
        return FakeResponse::json(page(firstN(sorted(list, item(request, QStringLiteral("sort"))), size), size));
    }
    if (method == "GET" && path == QLatin1String("/api/ticker/search")) {
        const QString query = item(request, QStringLiteral("query"));
        Json list = Json::array();
        for (const auto &t : tickers.value(item(request, QStringLiteral("exchangeName")), Json::array())) {
            if (containsText(t, "altname", query) || containsText(t.at("cmcAssetMetadata"), "name", query))
                list.push_back(t);
        }
        // These tickers are found here by altname but do not appear in the ticker list, which lets
        // a test tell a search result from a listed one. They follow the listed matches, so a
        // small size cuts them off first.
        for (const auto &t : searchOnlyTickers.value(item(request, QStringLiteral("exchangeName")), Json::array())) {
            if (containsText(t, "altname", query))
                list.push_back(t);
        }
        // Search answers with a bare array, unlike the ticker list, which is wrapped in a page.
        return FakeResponse::json(firstN(list, sizeOf(request, 20)));
    }
    if (path == QLatin1String("/api/ticker/favorite")) {
        if (method == "GET") {
            Json list = Json::array();
            for (const auto &t : tickers.value(item(request, QStringLiteral("exchangeName")), Json::array())) {
                if (favoriteIds.contains(t.at("id").get<qint64>()))
                    list.push_back(t);
            }
            return FakeResponse::json(list);
        }
        if (method == "POST") {
            const Json id = request.json().value("tickerInfoId", Json());
            // Refuses a missing id, text such as "1" and fractions, so that get<qint64>() receives
            // a whole number.
            if (!id.is_number_integer())
                return badRequest(QStringLiteral("tickerInfoId is required"));
            const qint64 tickerId = id.get<qint64>();
            // The request is a toggle: posting id 1 twice after seeding gives favorite false and
            // then true. The answer tells the new state, and the id is not checked against the
            // ticker lists.
            const bool favorite = !favoriteIds.contains(tickerId);
            if (favorite)
                favoriteIds.insert(tickerId);
            else
                favoriteIds.remove(tickerId);
            return FakeResponse::json(Json{{"tickerInfoId", tickerId}, {"favorite", favorite}});
        }
    }
    if (method == "GET" && path == QLatin1String("/api/ticker-info-package"))
        return FakeResponse::json(page(packages, 20));
    if (method == "GET" && path == QLatin1String("/api/market"))
        return FakeResponse::json(marketData);

    // ---- exchanges ----
    if (method == "GET" && path == QLatin1String("/api/exchange"))
        return FakeResponse::json(page(exchanges, 20));
    if (method == "POST" && path == QLatin1String("/api/exchange/settings")) {
        const Json body = request.json();
        const QString exchange = q(body.value("exchangeName", Json()));
        const Json id = body.value("baseCurrencyId", Json());
        for (const auto &currency : fiatCurrencies.value(exchange, Json::array())) {
            // Compares the JSON values directly, so an absent id is null and equals no numeric
            // currency id. That case and an unknown exchange, whose list is empty, both reach the
            // 400 below.
            if (currency.at("id") == id) {
                // Stores the whole currency record, which the settings route then returns. Saving
                // again replaces the setting and gives it a new id.
                exchangeSettings[exchange] = Json{{"id", nextId()}, {"baseCurrency", currency}};
                return ok();
            }
        }
        return badRequest(QStringLiteral("unknown currency for ") + exchange);
    }
    if (method == "GET" && parts.size() == 4 && parts.at(1) == QLatin1String("exchange")) {
        const QString exchange = parts.at(2);
        if (parts.at(3) == QLatin1String("settings")) {
            const auto it = exchangeSettings.constFind(exchange);
            // No setting yet: the service answers with an empty body.
            return it == exchangeSettings.constEnd() ? FakeResponse::text({}, 200, "application/json")
                                                     : FakeResponse::json(*it);
        }
        if (parts.at(3) == QLatin1String("fiat"))
            return FakeResponse::json(fiatCurrencies.value(exchange, Json::array()));
    }

    // ---- wallets ----
    if (path == QLatin1String("/api/wallet")) {
        if (method == "GET")
            return FakeResponse::json(page(firstN(wallets, sizeOf(request, 20)), sizeOf(request, 20)));
        if (method == "POST") {
            const QString address = q(request.json().value("address", Json()));
            if (address.isEmpty())
                return badRequest(QStringLiteral("address is required"));
            // A new wallet starts with a null assetName and the balance as text. Adding the same
            // address twice gives two records with different ids.
            Json record{{"id", nextId()}, {"address", s(address)}, {"assetName", nullptr}, {"balance", "0"}, {"eurValue", 0.0}};
            wallets.push_back(record);
            return FakeResponse::json(record);
        }
    }

    // ---- cloud copies ----
    if (method == "POST" && path == QLatin1String("/api/secure-store")) {
        // Keeps the encrypted value as sent, without looking inside. An empty text is accepted as
        // value but not as key, and storing under an existing key replaces the earlier copy.
        const Json body = request.json();
        const QString key = q(body.value("key", Json()));
        if (key.isEmpty() || !body.value("encryptedValue", Json()).is_string())
            return badRequest(QStringLiteral("key and encryptedValue are required"));
        secureStore.insert(key, q(body.at("encryptedValue")));
        return ok();
    }
    if (method == "GET" && parts.size() == 3 && parts.at(1) == QLatin1String("secure-store")) {
        const auto it = secureStore.constFind(parts.at(2));
        if (it == secureStore.constEnd())
            return notFound(path);
        return FakeResponse::json(Json{{"key", s(it.key())}, {"encryptedValue", s(*it)}});
    }

    // Reached by unknown paths and by known ones with an unsupported method, since the branches
    // above fall through when nothing inside them matches.
    return notFound(path);
}
