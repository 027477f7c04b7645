// Serves the fake backend service on 127.0.0.1 for the end-to-end journey: prints "PORT <n>" once it
// listens, then one "REQUEST <method> <path>" line per request it answers, so the journey can assert
// what the application sent. Runs until it is terminated.
//
// Kraken's private endpoints answer through the relay as the fake Kraken does; a key test (the
// balance request) is also checked here against the fake's key pair and printed as
// "RELAY kraken <path> signature valid|invalid", so the journey can tell a signed request from one
// that merely arrived. Kraken's public candles and ticker are served on the same address. Orders
// placed, listed and cancelled through the relay are checked and printed the same way
// ("ORDER kraken ordertype=..." and "CANCELLED kraken <txid>" besides).
#include "api/exchanges/kraken_signer.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_kraken.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QUrlQuery>

#include <cstdio>

namespace {

QString textOf(const Json &value)
{
    return value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
}

FakeResponse checkedBalance(const Json &relayBody)
{
    const QString path = textOf(relayBody.value("path", Json()));
    const QString data = textOf(relayBody.value("data", Json()));
    const QString nonce = QUrlQuery(data).queryItemValue(QStringLiteral("nonce"));
    const QString digest = QString::fromLatin1(KrakenSigner::sha256(nonce, data).toBase64());
    const bool valid = textOf(relayBody.value("key", Json())) == QLatin1String(FakeKraken::kApiKey) && !nonce.isEmpty()
        && KrakenSigner::sign(QString::fromLatin1(FakeKraken::kApiSecret), path, digest)
            == textOf(relayBody.value("sign", Json()));
    std::printf("RELAY kraken %s signature %s\n", qPrintable(path), valid ? "valid" : "invalid");
    std::fflush(stdout);
    return FakeResponse::json(valid ? FakeKraken::balance() : FakeKraken::refusal(QStringLiteral("EAPI:Invalid signature")));
}

// Deposit and withdrawal relays: the same signature check and log line, then the fake Kraken's answer.
// DepositAddresses is signed over a JSON body, whose nonce is a member rather than a form field.
FakeResponse checkedFunding(const Json &relayBody)
{
    const QString path = textOf(relayBody.value("path", Json()));
    const QString data = textOf(relayBody.value("data", Json()));
    QString nonce = QUrlQuery(data).queryItemValue(QStringLiteral("nonce"));
    if (data.startsWith(QLatin1Char('{'))) {
        try {
            nonce = textOf(JsonText::parse(data).value("nonce", Json()));
        } catch (const std::exception &) {
            nonce.clear();
        }
    }
    const QString digest = QString::fromLatin1(KrakenSigner::sha256(nonce, data).toBase64());
    const bool valid = textOf(relayBody.value("key", Json())) == QLatin1String(FakeKraken::kApiKey) && !nonce.isEmpty()
        && KrakenSigner::sign(QString::fromLatin1(FakeKraken::kApiSecret), path, digest)
            == textOf(relayBody.value("sign", Json()));
    std::printf("RELAY kraken %s signature %s\n", qPrintable(path), valid ? "valid" : "invalid");
    std::fflush(stdout);
    if (!valid)
        return FakeResponse::json(FakeKraken::refusal(QStringLiteral("EAPI:Invalid signature")));
    if (path == QLatin1String("/0/private/DepositMethods"))
        return FakeResponse::json(FakeKraken::depositMethods());
    if (path == QLatin1String("/0/private/DepositAddresses"))
        return FakeResponse::json(FakeKraken::depositAddresses());
    if (path == QLatin1String("/0/private/WithdrawAddresses"))
        return FakeResponse::json(FakeKraken::withdrawAddresses());
    if (path == QLatin1String("/0/private/WithdrawInfo"))
        return FakeResponse::json(FakeKraken::withdrawInfo());
    return FakeResponse::json(FakeKraken::withdraw());
}

void attachFundingRelays(FakeBackend &backend)
{
    // The deposit screen's asset list is Kraken's public one; the Kraken host of the journey is this server.
    backend.server().on("GET", QStringLiteral("/0/public/Assets"), FakeResponse::json(FakeKraken::defaultAssets()));
    for (const char *path : {"/0/private/DepositMethods", "/0/private/DepositAddresses", "/0/private/WithdrawAddresses",
                             "/0/private/WithdrawInfo", "/0/private/Withdraw"})
        backend.onRelay(QStringLiteral("kraken"), QString::fromLatin1(path), checkedFunding);
}

// A position edit (tag or notes) as one "EDIT position <id> <field>=<value>" line, so the journey can
// tell which change reached the service.
void printPositionEdit(const RecordedRequest &request)
{
    if (request.method != "PUT" || request.path != QLatin1String("/api/kraken-order"))
        return;
    Json body;
    try {
        body = request.json();
    } catch (const std::exception &) {
        return;
    }
    const qint64 id = body.value("id", qint64(-1));
    for (const char *field : {"tag", "notes"}) {
        if (body.contains(field))
            std::printf("EDIT position %lld %s=%s\n", static_cast<long long>(id), field, qPrintable(textOf(body.at(field))));
    }
    std::fflush(stdout);
}

// The body of a position creation, on one line, so the journey can check what was sent.
void printCreation(const RecordedRequest &request)
{
    if (request.method != "POST" || request.path != QLatin1String("/api/kraken-order"))
        return;
    QByteArray body = request.body;
    body.replace('\n', ' ');
    std::printf("BODY POST /api/kraken-order %s\n", body.constData());
}

// A Kraken ticker the search finds under the exchange's own asset name, for adding a held XXBT.
void addKrakenNamedTicker(FakeBackend &backend)
{
    backend.searchOnlyTickers[QStringLiteral("Kraken")] =
        Json::array({FakeBackend::tickerRecord(90, QStringLiteral("XXBT"), QStringLiteral("Bitcoin"), 42000.5)});
}

bool signedByTheFakeKey(const Json &relayBody)
{
    const QString path = textOf(relayBody.value("path", Json()));
    const QString data = textOf(relayBody.value("data", Json()));
    const QString nonce = QUrlQuery(data).queryItemValue(QStringLiteral("nonce"));
    const QString digest = QString::fromLatin1(KrakenSigner::sha256(nonce, data).toBase64());
    return textOf(relayBody.value("key", Json())) == QLatin1String(FakeKraken::kApiKey) && !nonce.isEmpty()
        && KrakenSigner::sign(QString::fromLatin1(FakeKraken::kApiSecret), path, digest)
        == textOf(relayBody.value("sign", Json()));
}

// A placed market order as the service records it: a buy becomes a tracked position of the backend
// and a sale of such a position removes (or shrinks) it. The seeded positions stay whatever is sold,
// so that every step of the journey finds them.
void trackMarketOrder(FakeBackend &backend, const Json &relayBody)
{
    const QUrlQuery form(textOf(relayBody.value("data", Json())));
    const QString type = form.queryItemValue(QStringLiteral("type"));
    const QString pair = form.queryItemValue(QStringLiteral("pair"), QUrl::FullyDecoded);
    static constexpr qint64 kFirstBoughtId = 9000;
    static qint64 nextId = kFirstBoughtId;
    Json &positions = backend.positions[QStringLiteral("Kraken")];
    const double amount = form.queryItemValue(QStringLiteral("volume")).toDouble();
    if (type == QLatin1String("buy")) {
        for (const auto &ticker : backend.tickers.value(QStringLiteral("Kraken"), Json::array())) {
            if (textOf(ticker.value("altname", Json())) == pair) {
                // Bought now: the newest position by purchase date.
                positions.push_back(FakeBackend::positionRecord(++nextId, ticker, amount, ticker.value("price", 0.0),
                                                                QDateTime::currentDateTime().toString(Qt::ISODate)));
                break;
            }
        }
    } else if (type == QLatin1String("sell")) {
        const qint64 entity = relayBody.value("entityId", qint64(-1));
        for (std::size_t i = 0; i < positions.size(); ++i) {
            if (entity <= kFirstBoughtId || positions.at(i).value("id", qint64(-2)) != entity)
                continue;
            const double left = positions.at(i).value("anzahl", 0.0) - amount;
            if (left > 1e-12)
                positions.at(i)["anzahl"] = left;
            else
                positions.erase(i);
            break;
        }
    }
}


// The account's open orders as the journey changes them: a limit order placed through the relay is
// listed until it is cancelled, so the journey cancels the order it placed. Each relayed request is
// printed with its signature verdict (and an order with its type), for the journey to assert on.
class OrderBook
{
public:
    // Called for every validly signed order that is not a limit order.
    std::function<void(const Json &relayBody)> onMarketOrder;

    void attachTo(FakeBackend &backend)
    {
        open_ = FakeKraken::openOrders().at("result").at("open");
        backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/AddOrder"),
                        [this](const Json &body) { return addOrder(body); });
        backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/CancelOrder"),
                        [this](const Json &body) { return cancelOrder(body); });
        backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/OpenOrders"),
                        [this](const Json &body) { return openOrders(body); });
    }

private:
    static bool checked(const Json &body)
    {
        const bool valid = signedByTheFakeKey(body);
        std::printf("RELAY kraken %s signature %s\n", qPrintable(textOf(body.value("path", Json()))),
                    valid ? "valid" : "invalid");
        std::fflush(stdout);
        return valid;
    }
    static FakeResponse invalid() { return FakeResponse::json(FakeKraken::refusal(QStringLiteral("EAPI:Invalid signature"))); }

    FakeResponse addOrder(const Json &body)
    {
        // Printed with type, volume and pair, so the journey can tell a buy from a sale.
        const QUrlQuery form(textOf(body.value("data", Json())));
        const bool valid = signedByTheFakeKey(body);
        std::printf("RELAY kraken %s signature %s type=%s volume=%s pair=%s\n", qPrintable(textOf(body.value("path", Json()))),
                    valid ? "valid" : "invalid", qPrintable(form.queryItemValue(QStringLiteral("type"))),
                    qPrintable(form.queryItemValue(QStringLiteral("volume"))),
                    qPrintable(form.queryItemValue(QStringLiteral("pair"), QUrl::FullyDecoded)));
        std::fflush(stdout);
        if (!valid)
            return invalid();
        const QString orderType = form.queryItemValue(QStringLiteral("ordertype"));
        std::printf("ORDER kraken ordertype=%s type=%s pair=%s\n", qPrintable(orderType),
                    qPrintable(form.queryItemValue(QStringLiteral("type"))), qPrintable(form.queryItemValue(QStringLiteral("pair"))));
        std::fflush(stdout);
        const QString txid = QStringLiteral("OJRNY%1-E2E00-LIMIT0").arg(++placed_);
        if (orderType == QLatin1String("limit")) {
            const QString description = form.queryItemValue(QStringLiteral("type")) + QLatin1Char(' ')
                + form.queryItemValue(QStringLiteral("volume")) + QLatin1Char(' ') + form.queryItemValue(QStringLiteral("pair"))
                + QStringLiteral(" @ limit ") + form.queryItemValue(QStringLiteral("price"));
            open_[txid.toStdString()] = Json{
                {"refid", nullptr}, {"userref", 0}, {"status", "open"}, {"opentm", 1705260000.5}, {"starttm", 0}, {"expiretm", 0},
                {"descr", {{"pair", form.queryItemValue(QStringLiteral("pair")).toStdString()},
                           {"type", form.queryItemValue(QStringLiteral("type")).toStdString()}, {"ordertype", "limit"},
                           {"price", form.queryItemValue(QStringLiteral("price")).toStdString()}, {"price2", "0"},
                           {"leverage", "none"}, {"order", description.toStdString()}, {"close", ""}}},
                {"vol", form.queryItemValue(QStringLiteral("volume")).toStdString()}, {"vol_exec", "0.00000000"},
                {"cost", "0.000000"}, {"fee", "0.000000"}, {"price", "0.000000"}, {"stopprice", "0.000000"},
                {"limitprice", "0.000000"}, {"misc", ""}, {"oflags", "fciq"}};
        } else if (onMarketOrder) {
            onMarketOrder(body);
        }
        return FakeResponse::json(FakeKraken::addOrder(txid));
    }

    FakeResponse cancelOrder(const Json &body)
    {
        if (!checked(body))
            return invalid();
        const std::string txid = QUrlQuery(textOf(body.value("data", Json()))).queryItemValue(QStringLiteral("txid")).toStdString();
        if (!open_.contains(txid))
            return FakeResponse::json(FakeKraken::refusal(QStringLiteral("EOrder:Unknown order")));
        open_.erase(txid);
        std::printf("CANCELLED kraken %s\n", txid.c_str());
        std::fflush(stdout);
        return FakeResponse::json(FakeKraken::cancelOrder());
    }

    FakeResponse openOrders(const Json &body)
    {
        if (!checked(body))
            return invalid();
        return FakeResponse::json(FakeKraken::ok(Json{{"open", open_}}));
    }

    Json open_;
    int placed_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeBackend backend;
    FakeKraken kraken;
    kraken.attachTo(backend);
    kraken.attachPublicMarketTo(backend);
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/Balance"), checkedBalance);
    attachFundingRelays(backend);
    addKrakenNamedTicker(backend);
    kraken.tradesHistoryPageSize = 50; // as Kraken pages its trade history
    OrderBook book;
    book.onMarketOrder = [&backend](const Json &relayBody) { trackMarketOrder(backend, relayBody); };
    book.attachTo(backend);
    QObject::connect(&backend.server(), &FakeHttpServer::requestReceived, &app, [](const RecordedRequest &request) {
        std::printf("REQUEST %s %s\n", request.method.constData(), qPrintable(request.path));
        printCreation(request);
        std::fflush(stdout);
        printPositionEdit(request);
    });
    std::printf("PORT %u\n", static_cast<unsigned>(backend.server().port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
