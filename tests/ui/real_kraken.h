#pragma once
// The real Kraken connector over the fake Kraken host and the fake backend, with the fake's key pair
// saved in the store and read back: what money stories and the screen tour trade through.
#include "api/exchanges/kraken_api.h"
#include "fakes/fake_backend.h"
#include "fakes/fake_kraken.h"
#include "storage/key_storage.h"
#include "support/async.h"

#include <memory>

// `options` brings what a test sets itself (time-outs, a delay source); the addresses and the store
// are filled in here. Null when the key pair could not be read back.
inline std::shared_ptr<KrakenAPI> realKrakenOverFakes(const FakeKraken &kraken, const FakeBackend &backend,
                                                      std::shared_ptr<MemorySecureStore> store, const User &user,
                                                      KrakenOptions options = {})
{
    TestAsync::await(KeyStorage(store).saveApiKey(QStringLiteral("Kraken"), QString::fromLatin1(FakeKraken::kApiKey),
                                                  QString::fromLatin1(FakeKraken::kApiSecret)));
    options.baseUrl = kraken.baseUrl();
    options.backendOptions.baseUrl = backend.baseUrl();
    options.backendOptions.accountStatusPath = backend.accountStatusPath();
    options.keyStore = std::move(store);
    auto connector = KrakenAPI::create(user, options);
    if (!TestAsync::spinUntil([&] { return connector->keyPair().has_value(); }))
        return nullptr;
    return connector;
}

// The short time-outs of the money stories: an answer that never comes ends the request in two seconds.
inline KrakenOptions storyTimeouts()
{
    KrakenOptions o;
    o.timeouts = {2000, 2000, 2000};
    o.backendOptions.timeouts = {2000, 2000, 2000};
    return o;
}
