#pragma once
// A Kraken connector wired to the fake backend (hash service and relay) and the fake Kraken host, with
// its key pair in an in-memory secure store, its pause recorded instead of waited and its browser
// replaced by a list.
#include "api/backend_api.h"
#include "api/exchanges/kraken_api.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_kraken.h"
#include "storage/key_storage.h"
#include "storage/secure_store.h"
#include "support/async.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <chrono>
#include <memory>

class KrakenFixture : public ::testing::Test
{
protected:
    FakeBackend backend;
    FakeKraken kraken;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    QList<QUrl> opened;
    struct Pause
    {
        std::chrono::milliseconds duration;
        qsizetype relayedBefore; // relay requests that had arrived when the pause began
    };
    QList<Pause> pauses;

    void SetUp() override { kraken.attachTo(backend); }

    static QString key() { return QString::fromLatin1(FakeKraken::kApiKey); }
    static QString secret() { return QString::fromLatin1(FakeKraken::kApiSecret); }

    void storePair(const QString &apiKey, const QString &apiSecret)
    {
        TestAsync::await(KeyStorage(store).saveApiKey(QStringLiteral("Kraken"), apiKey, apiSecret));
    }

    KrakenOptions options()
    {
        KrakenOptions o;
        o.baseUrl = kraken.baseUrl();
        o.timeouts = {2000, 2000, 2000};
        o.backendOptions.baseUrl = backend.baseUrl();
        o.backendOptions.accountStatusPath = backend.accountStatusPath();
        o.backendOptions.timeouts = {2000, 2000, 2000};
        o.keyStore = store;
        o.webAppUrl = QStringLiteral("https://web.kraken.test");
        o.urlOpener = [this](const QUrl &url) { opened.append(url); };
        o.delay = [this](std::chrono::milliseconds duration) -> QCoro::Task<void> {
            pauses.append({duration, backend.relayed.size()});
            return noWait();
        };
        return o;
    }

    static QCoro::Task<void> noWait() { co_return; }

    // A connector of the demo user whose stored pair is the one the fake Kraken accepts.
    std::shared_ptr<KrakenAPI> connector(bool withPair = true)
    {
        if (withPair)
            storePair(key(), secret());
        auto api = KrakenAPI::create(User(QString::fromLatin1(FakeBackend::kDemoEmail),
                                          QString::fromLatin1(FakeBackend::kDemoPassword)),
                                     options());
        EXPECT_TRUE(TestAsync::spinUntil([&] { return api->keyPair().has_value(); })) << "key pair never read";
        return api;
    }

    // The form fields of a relayed data text, in order, with the nonce dropped.
    static QString withoutNonce(const Json &relayBody)
    {
        const QString data = QString::fromStdString(relayBody.at("data").get<std::string>());
        EXPECT_TRUE(data.startsWith(QLatin1String("nonce="))) << data.toStdString();
        return data.section(QLatin1Char('&'), 1);
    }

    QList<QString> relayedPaths() const
    {
        QList<QString> paths;
        for (const auto &r : backend.relayed)
            paths.append(QString::fromStdString(r.body.at("path").get<std::string>()));
        return paths;
    }
};
