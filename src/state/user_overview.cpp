/*
 * Keeps shared account figures and flags in step with the views. Methods that notify change their
 * state first and emit last, so a directly connected slot already reads the new value. The
 * remaining setters and resets stay silent.
 */
#include "state/user_overview.h"

#include "core/debug_log.h"

UserOverview::UserOverview(CachedItem<double>::Clock clock, QObject *parent)
    : QObject(parent), availableBalance(std::move(clock))
{
}

bool UserOverview::isStarred(const QString &altname) const
{
    for (const TickerInfo &ticker : favorites) {
        // A ticker without an altname matches nothing, not even an empty search text.
        if (ticker.altname && *ticker.altname == altname)
            return true;
    }
    return false;
}

AmountMap UserOverview::getAccountBalanceMap() const
{
    AmountMap held;
    if (!accountBalanceMap)
        return held;
    for (const auto &entry : *accountBalanceMap) {
        // Exact comparison: 0.00000001 is kept, -0.0 is dropped.
        if (entry.second != 0.0) // NaN compares unequal and stays
            held.append(entry);
    }
    return held;
}

void UserOverview::setAssetPositions(qint64 /*count*/)
{
    debugLog(QStringLiteral("AssetPositions Updated"));
    emit changed();
}

void UserOverview::setTickerInfoList(QList<TickerInfo> list)
{
    tickerInfoList = std::move(list);
    // Counts the member because list has already been moved from.
    debugLog(QStringLiteral("TickerInfoList was updated: ") + QString::number(tickerInfoList.size()));
}

void UserOverview::setDownloading(bool value)
{
    downloading = value;
    debugLog(QStringLiteral("Downloading state updated"));
    emit changed();
}

void UserOverview::changeHideBalance()
{
    hideBalance = !hideBalance;
    emit hideBalanceChanged();
}

void UserOverview::invalidateCache()
{
    availableBalance.invalidate();
}

void UserOverview::dropSessionFigures()
{
    balances.clear();
    accountBalanceMap.reset();
    availableBalance.invalidate();
}

void UserOverview::announceFiguresChanged()
{
    // Must precede the signal: a slot that reloads during the emit would otherwise still find the
    // old balance marked fresh.
    invalidateCache();
    emit figuresChanged();
}
