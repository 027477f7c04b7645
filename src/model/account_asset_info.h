#pragma once
// The portfolio totals of the account at one exchange, with the per-asset balances of the doughnut chart.
#include "core/json.h"
#include "model/asset_balance.h"

#include <QDebug>
#include <QList>
#include <QString>

class AccountAssetInfo
{
public:
    qint64 count = 0;
    QString type; // the backend sends it under "logo"
    double totalValue = 0.0;
    double totalProfit = 0.0;
    double totalLoss = 0.0;
    double notRealizedProfit = 0.0;
    double notRealizedLoss = 0.0;
    AssetBalanceMap donutSeries;

    // What the portfolio cards show until the backend answers.
    static AccountAssetInfo empty();
    static AccountAssetInfo fromJson(const Json &json);
    static QList<AccountAssetInfo> fromJsonList(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const AccountAssetInfo &value);
