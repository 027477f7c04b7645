#pragma once
// The secure store in the desktop's Secret Service (gnome-keyring, KWallet's secret service, ...),
// reached through QtKeychain. QtKeychain cannot list entries, so the whole flat map is kept as one
// JSON item. Its plaintext fallback file is never used: without a Secret Service every operation
// fails with StoreException instead of writing secrets to disk in the clear.
#include "storage/secure_store.h"

class KeychainSecureStore : public SecureStore
{
public:
    static constexpr const char *kDefaultService = "Tavolin";
    static constexpr const char *kDefaultItem = "secure-store";

    explicit KeychainSecureStore(QString service = QString::fromLatin1(kDefaultService),
                                 QString item = QString::fromLatin1(kDefaultItem));

    QCoro::Task<SecureEntries> readAll() override;
    QCoro::Task<void> writeAll(SecureEntries entries) override;

    // Removes the item from the keyring (tests clean up with it).
    QCoro::Task<void> removeItem();

    // The map's text form inside the keyring item; damaged text throws StoreException.
    static QString encode(const SecureEntries &entries);
    static SecureEntries decode(const QString &text);

private:
    QString service_;
    QString item_;
};
