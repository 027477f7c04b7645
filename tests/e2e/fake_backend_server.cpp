// Serves the fake backend service on 127.0.0.1 for the end-to-end journey: prints "PORT <n>" once it
// listens, then one "REQUEST <method> <path>" line per request it answers, so the journey can assert
// what the application sent. Runs until it is terminated.
//
// Kraken's private endpoints answer through the relay as the fake Kraken does; a key test (the
// balance request) is also checked here against the fake's key pair and printed as
// "RELAY kraken <path> signature valid|invalid", so the journey can tell a signed request from one
// that merely arrived.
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

// A relayed market or limit order: checked like the key test and printed with its type, volume and
// pair, so the journey can tell a buy from a sale. A placed buy becomes a tracked position of the
// backend and a sale of such a position removes (or shrinks) it, as the service records them; the
// seeded positions stay whatever is sold, so that every step of the journey finds them.
FakeResponse checkedOrder(FakeBackend &backend, const Json &relayBody)
{
    const QString path = textOf(relayBody.value("path", Json()));
    const QString data = textOf(relayBody.value("data", Json()));
    const QUrlQuery form(data);
    const QString nonce = form.queryItemValue(QStringLiteral("nonce"));
    const QString digest = QString::fromLatin1(KrakenSigner::sha256(nonce, data).toBase64());
    const bool valid = textOf(relayBody.value("key", Json())) == QLatin1String(FakeKraken::kApiKey) && !nonce.isEmpty()
        && KrakenSigner::sign(QString::fromLatin1(FakeKraken::kApiSecret), path, digest)
            == textOf(relayBody.value("sign", Json()));
    const QString type = form.queryItemValue(QStringLiteral("type"));
    const QString volume = form.queryItemValue(QStringLiteral("volume"));
    const QString pair = form.queryItemValue(QStringLiteral("pair"), QUrl::FullyDecoded);
    std::printf("RELAY kraken %s signature %s type=%s volume=%s pair=%s\n", qPrintable(path), valid ? "valid" : "invalid",
                qPrintable(type), qPrintable(volume), qPrintable(pair));
    std::fflush(stdout);
    if (!valid)
        return FakeResponse::json(FakeKraken::refusal(QStringLiteral("EAPI:Invalid signature")));

    static constexpr qint64 kFirstBoughtId = 9000;
    static qint64 nextId = kFirstBoughtId;
    Json &positions = backend.positions[QStringLiteral("Kraken")];
    const double amount = volume.toDouble();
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
    return FakeResponse::json(FakeKraken::addOrder());
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeBackend backend;
    FakeKraken kraken;
    kraken.attachTo(backend);
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/Balance"), checkedBalance);
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/AddOrder"),
                    [&backend](const Json &relayBody) { return checkedOrder(backend, relayBody); });
    QObject::connect(&backend.server(), &FakeHttpServer::requestReceived, &app, [](const RecordedRequest &request) {
        std::printf("REQUEST %s %s\n", request.method.constData(), qPrintable(request.path));
        std::fflush(stdout);
    });
    std::printf("PORT %u\n", static_cast<unsigned>(backend.server().port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
