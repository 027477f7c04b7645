#include "api/exchanges/exchange_key_pair.h"

#include "core/debug_log.h"
#include "core/exceptions.h"

ExchangeKeyPair::ExchangeKeyPair(KeyStorage storage, QString exchangeWord, StoredPair storedPair)
    : storage_(std::move(storage)), exchangeWord_(std::move(exchangeWord)), storedPair_(storedPair)
{
}

QCoro::Task<bool> ExchangeKeyPair::isStored() const
{
    const ApiKeyPair stored = co_await (storage_.*storedPair_)();
    co_return stored.isSetup();
}

void ExchangeKeyPair::install(ApiKeyPair pair)
{
    pair_ = std::move(pair);
    ++generation_;
}

QCoro::Task<void> ExchangeKeyPair::load()
{
    const quint64 asked = generation_;
    try {
        ApiKeyPair stored = co_await (storage_.*storedPair_)();
        // A pair installed meanwhile (a key test's) is newer than what the store held when we asked.
        if (generation_ == asked)
            install(std::move(stored));
    } catch (const std::exception &e) {
        debugLog(QStringLiteral("Reading the ") + exchangeWord_ + QStringLiteral(" key pair failed: ")
                 + QString::fromUtf8(e.what()));
    }
}

QCoro::Task<bool> ExchangeKeyPair::test(ApiKeyPair candidate, IExchangeAPI &connector)
{
    const ApiKeyPair previous = require();
    install(std::move(candidate));
    const quint64 tested = generation_;
    bool works = false;
    try {
        const AmountMap balances = co_await connector.getAccountBalanceMap();
        Q_UNUSED(balances);
        works = true;
    } catch (const std::exception &e) {
        // The messages of the signers and the relay never hold the key itself.
        debugLog(QStringLiteral("Key test for ") + exchangeWord_ + QStringLiteral(" failed: ")
                 + QString::fromUtf8(e.what()));
    }
    // Only undo our own change: a pair installed by someone else meanwhile stays.
    if (!works && generation_ == tested)
        install(previous);
    co_return works;
}

const ApiKeyPair &ExchangeKeyPair::require() const
{
    if (!pair_)
        throw KeyNotSetException(exchangeWord_);
    return *pair_;
}
