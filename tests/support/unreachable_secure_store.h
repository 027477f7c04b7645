#pragma once
// A secure store that throws on every call, as the keyring store does on a desktop without a running
// Secret Service. Counts the calls so tests see that something was asked.
#include "core/exceptions.h"
#include "storage/secure_store.h"

#include <QCoro/QCoroTask>

class UnreachableSecureStore : public SecureStore
{
public:
    QCoro::Task<SecureEntries> readAll() override
    {
        ++reads;
        throw StoreException(QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files"));
        co_return SecureEntries();
    }
    QCoro::Task<void> writeAll(SecureEntries) override
    {
        ++writes;
        throw StoreException(QStringLiteral("The name org.freedesktop.secrets was not provided by any .service files"));
        co_return;
    }

    int reads = 0;
    int writes = 0;
};
