#pragma once
// Lists every asset the current exchange holds beside the amount the tracked positions of that
// exchange account for. A holding with more on the exchange than tracked opens the form that adds the
// difference as a new position; one with less than tracked is flagged red and does nothing. Closes with
// "added" once a position was created.
//
// Without both the balances and the tracked amounts there is nothing true to show: a failed load shows
// an error with a retry and no rows, never the holdings against placeholder amounts (every holding
// would read as untracked and could be added twice).
#include "api/i_exchange_api.h"
#include "model/account_asset_info.h"
#include "ui/portfolio/add_asset_rules.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <memory>
#include <optional>

class AppSkeletonizer;
class MainState;
class QVBoxLayout;

class AddAsset : public QWidget
{
    Q_OBJECT
public:
    AddAsset(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent = nullptr);

    const QList<AddAssetRules::Row> &shownRows() const { return rows_; }
    AppSkeletonizer *placeholder() const { return placeholder_; }
    // The request for the tracked amounts has completed (answered or failed).
    bool trackedLoaded() const { return accountInfoDone_; }
    // A load failed: the error and its retry show instead of rows.
    bool failed() const { return balancesFailed_ || trackedFailed_; }
    // Asks again for what has not arrived.
    void retry();
    // What a click on the row of an asset does.
    void openRow(const QString &asset);

private:
    void load();
    void rebuild();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    std::optional<AmountMap> balances_;
    std::optional<QList<AccountAssetInfo>> accountInfo_;
    bool accountInfoDone_ = false;
    bool balancesFailed_ = false;
    bool trackedFailed_ = false;
    bool balancesLoading_ = false;
    bool trackedLoading_ = false;
    QList<AddAssetRules::Row> rows_;
    AppSkeletonizer *placeholder_ = nullptr;
    QWidget *rowsBox_ = nullptr;
    QVBoxLayout *rowsLayout_ = nullptr;
    QWidget *errorBox_ = nullptr;
};
