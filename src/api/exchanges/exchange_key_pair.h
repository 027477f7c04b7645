#pragma once
// One exchange's key pair as a connector holds it: read from the secure store in the background,
// required before anything is signed, and swapped in for a key test that puts the previous pair back
// when the test fails.
//
// Reads and key tests overlap (a key test may start while a read is still on its way), so every change
// of the pair counts up a generation: a read installs what it got only when no pair was installed since
// it was asked for, and a failing test puts its previous pair back only when the tried pair is still the
// one in use. Whoever signs takes one copy of the pair (require()) before it first suspends, so a request
// never mixes the key of one pair with the secret of another.
//
// The holder lives inside its connector; the connector's coroutines keep both alive while they await.
#include "api/i_exchange_api.h"
#include "storage/api_key_pair.h"
#include "storage/key_storage.h"

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

class ExchangeKeyPair
{
public:
    // Reads this exchange's pair from a KeyStorage (KeyStorage::getBitrue and the like).
    using StoredPair = QCoro::Task<ApiKeyPair> (KeyStorage::*)() const;

    ExchangeKeyPair(KeyStorage storage, QString exchangeWord, StoredPair storedPair);

    // Whether the store holds a usable pair, read afresh.
    QCoro::Task<bool> isStored() const;
    // Reads the stored pair into the holder, unless another pair was installed while the read was on its
    // way. A failure is logged and leaves the holder as it was.
    QCoro::Task<void> load();

    // Installs the pair and asks the connector for the balances with it. Success keeps it installed;
    // any failure puts the previous pair back (unless a newer one was installed meanwhile) and answers
    // false. Fails (KeyNotSetException) before the first read
    // from the store has completed, as there is no previous pair to go back to yet.
    QCoro::Task<bool> test(ApiKeyPair candidate, IExchangeAPI &connector);

    // The pair in use; nothing until the first read from the store has completed.
    const std::optional<ApiKeyPair> &pair() const { return pair_; }
    // The pair to sign with; KeyNotSetException while none has been read yet.
    const ApiKeyPair &require() const;

    const QString &exchangeWord() const { return exchangeWord_; }

private:
    void install(ApiKeyPair pair);

    KeyStorage storage_;
    QString exchangeWord_;
    StoredPair storedPair_;
    std::optional<ApiKeyPair> pair_;
    quint64 generation_ = 0;
};
