#pragma once
// The device's secure store: one flat map from key texts to value texts, shared by the whole
// application. Implementations only read and write the map as a whole; the per-key operations that
// KeyStorage needs are built on top, with every change serialised through modify().
#include "storage/async_lock.h"

#include <QMap>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

using SecureEntries = QMap<QString, QString>;

class SecureStore
{
public:
    virtual ~SecureStore() = default;

    // All entries; an empty map when nothing was ever stored. Throws StoreException when the store
    // cannot be reached.
    virtual QCoro::Task<SecureEntries> readAll() = 0;
    // Replaces all entries. Throws StoreException when the store cannot be written.
    virtual QCoro::Task<void> writeAll(SecureEntries entries) = 0;

    // Reads, applies change, writes back; changes run one after the other, never interleaved. The
    // caller keeps the store alive (it is held by shared_ptr) until the task completes.
    QCoro::Task<void> modify(std::function<void(SecureEntries &)> change);

    // The store every KeyStorage uses unless it is given another: the system keyring. One instance for
    // the process, so that all its writers share one lock.
    static std::shared_ptr<SecureStore> defaultStore();
    // Replaces the process-wide store (start-up wiring, tests); nullptr restores the keyring store.
    static void setDefaultStore(std::shared_ptr<SecureStore> store);

private:
    AsyncLock writeLock_;
};

// Keeps the map in memory only: for tests and for runs that must not touch the keyring.
class MemorySecureStore : public SecureStore
{
public:
    MemorySecureStore() = default;
    explicit MemorySecureStore(SecureEntries entries) : entries_(std::move(entries)) {}

    QCoro::Task<SecureEntries> readAll() override;
    QCoro::Task<void> writeAll(SecureEntries entries) override;

    // Synchronous view for test assertions.
    const SecureEntries &entries() const { return entries_; }
    int writeCount() const { return writeCount_; }

private:
    SecureEntries entries_;
    int writeCount_ = 0;
};
