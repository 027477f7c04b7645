#pragma once
// The signed-in user's data that several screens share for one sign-in: flags, favourites, balances,
// tickers, search texts and the cached available balance. It lives in memory only.
//
// Only setAssetPositions and setDownloading notify (changed()), and changeHideBalance
// (hideBalanceChanged(): every view that shows an amount masks or unmasks it at once); every other field
// is assigned directly by the screens that own it, without notification, and nobody listens for those. A money action that
// ended placed or unknown calls announceFiguresChanged(): the Assets list and the balance views reload.
//
// The figures read from an exchange (balances, accountBalanceMap, availableBalance) belong to the
// session they were loaded for: whoever writes one checks first that the session it asked under is
// still the current one (MainState::isCurrentSession), and a new session drops them all at once
// (dropSessionFigures), so a view shows its placeholder, never another exchange's figure.
#include "api/i_exchange_api.h"
#include "model/balance_object.h"
#include "model/ticker_info.h"
#include "state/cached_item.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <optional>

class UserOverview : public QObject
{
    Q_OBJECT
public:
    // clock: the time the available-balance cell measures its lifetime with (tests set it).
    explicit UserOverview(CachedItem<double>::Clock clock = {}, QObject *parent = nullptr);

    BalanceMap balances;
    bool hideBalance = false;
    bool downloading = false;
    QList<TickerInfo> favorites;
    // The free amounts per asset; nothing while unknown (not loaded yet for this session, or the last
    // reading failed). Unknown is not "nothing held": no check may read it as zero.
    std::optional<AmountMap> accountBalanceMap;
    QString assetSearchText;
    QString historySearchText;
    CachedItem<double> availableBalance;
    QList<TickerInfo> tickerInfoList;

    // Whether some favourite has exactly this altname.
    bool isStarred(const QString &altname) const;
    // A copy of accountBalanceMap without the entries that are exactly 0 (NaN stays); empty while unknown.
    AmountMap getAccountBalanceMap() const;
    // The count itself is not kept: listeners only learn that the Assets tab reloaded.
    void setAssetPositions(qint64 count);
    void setTickerInfoList(QList<TickerInfo> list);
    void setDownloading(bool value);
    void changeHideBalance();
    // Marks the available balance stale (exchange switch, buy, realize-losses run).
    void invalidateCache();
    // Another session began: every figure of the one before is gone (no signal: the session's own
    // changed() follows and the views reload on it).
    void dropSessionFigures();
    // A money action ended placed or with an unknown outcome: marks the available balance stale and
    // tells the views that show positions and balances to reload (figuresChanged).
    void announceFiguresChanged();

signals:
    void changed();
    // Positions or balances may differ from what the views show: reload them.
    void figuresChanged();
    // The eye was toggled: amounts on screen are masked or shown again.
    void hideBalanceChanged();
};
