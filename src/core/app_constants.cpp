#include "core/app_constants.h"

#include "app_config.h"

#include <QMutex>

#include <optional>

namespace {

QStringList configuredAccounts()
{
    QStringList out;
    const auto parts = QString::fromUtf8(AppConfig::storeReviewAccounts).split(QLatin1Char(','));
    for (const auto &p : parts) {
        const QString trimmed = p.trimmed();
        if (!trimmed.isEmpty())
            out.append(trimmed);
    }
    return out;
}

struct Accounts
{
    QMutex mutex;
    std::optional<QStringList> replaced;
};

Accounts &accounts()
{
    static Accounts a;
    return a;
}

} // namespace

QStringList AppConstants::reviewAccounts()
{
    auto &a = accounts();
    QMutexLocker lock(&a.mutex);
    if (a.replaced)
        return *a.replaced;
    static const QStringList configured = configuredAccounts();
    return configured;
}

bool AppConstants::isTesterAccount(const QString &email)
{
    return reviewAccounts().contains(email, Qt::CaseSensitive);
}

void AppConstants::setReviewAccounts(const QStringList &list)
{
    auto &a = accounts();
    QMutexLocker lock(&a.mutex);
    a.replaced = list;
}

void AppConstants::resetReviewAccounts()
{
    auto &a = accounts();
    QMutexLocker lock(&a.mutex);
    a.replaced.reset();
}

QRandomGenerator &AppConstants::random() { return *QRandomGenerator::global(); }
