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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    FakeBackend backend;
    FakeKraken kraken;
    kraken.attachTo(backend);
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/Balance"), checkedBalance);
    addKrakenNamedTicker(backend);
    kraken.tradesHistoryPageSize = 50; // as Kraken pages its trade history
    QObject::connect(&backend.server(), &FakeHttpServer::requestReceived, &app, [](const RecordedRequest &request) {
        std::printf("REQUEST %s %s\n", request.method.constData(), qPrintable(request.path));
        printCreation(request);
        std::fflush(stdout);
    });
    std::printf("PORT %u\n", static_cast<unsigned>(backend.server().port()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
