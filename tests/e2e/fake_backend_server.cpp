// Serves the fake backend service on 127.0.0.1 for the end-to-end journey: prints "PORT <n>" once it
// listens, then one "REQUEST <method> <path>" line per request it answers, so the journey can assert
// what the application sent. Runs until it is terminated.
//
// Kraken's private endpoints answer through the relay as the fake Kraken does; a key test (the
// balance request) is also checked here against the fake's key pair and printed as
// "RELAY kraken <path> signature valid|invalid", so the journey can tell a signed request from one
// that merely arrived. Orders placed, listed and cancelled through the relay are checked and printed
// the same way ("ORDER kraken ordertype=..." and "CANCELLED kraken <txid>" besides).
#include "api/exchanges/kraken_signer.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_kraken.h"

#include <QCoreApplication>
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

// The account's open orders as the journey changes them: a limit order placed through the relay is
// listed until it is cancelled, so the journey cancels the order it placed. Each relayed request is
// printed with its signature verdict (and an order with its type), for the journey to assert on.
class OrderBook
{
public:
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
        if (!checked(body))
            return invalid();
        const QUrlQuery form(textOf(body.value("data", Json())));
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
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/Balance"), checkedBalance);
    OrderBook book;
    book.attachTo(backend);
    QObject::connect(&backend.server(), &FakeHttpServer::requestReceived, &app, [](const RecordedRequest &request) {
        std::printf("REQUEST %s %s\n", request.method.constData(), qPrintable(request.path));
        std::fflush(stdout);
    });
    std::printf("PORT %u\n", static_cast<unsigned>(backend.server().port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
