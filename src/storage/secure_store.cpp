/*
 * Builds safe per-key changes on top of stores that only read and write the whole map, and hands
 * out the process-wide store. The memory store counts its writes.
 */
#include "storage/secure_store.h"

#include "storage/keychain_secure_store.h"

namespace {

std::shared_ptr<SecureStore> &defaultSlot()
{
    static std::shared_ptr<SecureStore> store;
    return store;
}

} // namespace

QCoro::Task<void> SecureStore::modify(std::function<void(SecureEntries &)> change)
{
    // The lock is held across both awaits below. Otherwise a second change could read the old map
    // in between and then write it back over this one.
    co_await writeLock_.acquire();
    AsyncLock::Guard guard(writeLock_);
    SecureEntries entries = co_await readAll();
    change(entries);
    co_await writeAll(std::move(entries));
}

std::shared_ptr<SecureStore> SecureStore::defaultStore()
{
    // A reference to the slot, so the assignment below fills it for later callers.
    auto &slot = defaultSlot();
    if (!slot)
        slot = std::make_shared<KeychainSecureStore>();
    return slot;
}

void SecureStore::setDefaultStore(std::shared_ptr<SecureStore> store) { defaultSlot() = std::move(store); }

QCoro::Task<SecureEntries> MemorySecureStore::readAll()
{
    // An explicit copy: QCoro 0.8 moves from a co_returned lvalue, which would empty the store.
    co_return SecureEntries(entries_);
}

QCoro::Task<void> MemorySecureStore::writeAll(SecureEntries entries)
{
    entries_ = std::move(entries);
    ++writeCount_;
    co_return;
}
