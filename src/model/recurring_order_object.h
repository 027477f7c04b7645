#pragma once
// A recurring-buy plan, kept in the preferences store as a list of JSON texts.
//
// A plan read back from its JSON does not get its stored duration and flags: it always comes back with
// 2000 seconds and both flags on. Only the texts, the last execution and the amount survive the round
// trip; the recurring-buy screen relies on exactly that.
#include "core/json.h"

#include <QDateTime>
#include <QDebug>
#include <QString>

#include <chrono>

class RecurringOrderObject
{
public:
    static constexpr std::chrono::seconds newPlanDuration{7 * 24 * 60 * 60};
    static constexpr std::chrono::seconds readPlanDuration{2000};

    // A new plan: every seven days, 10.0 in fiat, both flags off. A local lastExecution that the clocks
    // skipped is kept as the moment after the gap (ModelText::resolveLocalGap), so it can be written.
    RecurringOrderObject(QString asset, QString tradingPair, QString exchangeName, QDateTime lastExecution);

    QString asset;
    QString tradingPair;
    QString exchangeName;
    std::chrono::seconds duration = newPlanDuration;
    QDateTime lastExecution;
    double amountInFiat = 10.0;
    bool displayNotification = false;
    bool requestConfirmDaysBefore = false;

    // Members in a fixed order; "amountInFiat" always as a real (10.0), since the reader rejects 10. A plan
    // without a valid lastExecution gets an empty "lastExecution", which fromJson refuses: AppPrefs never
    // stores such a plan.
    Json toJson() const;
    static RecurringOrderObject fromJson(const Json &json);

    QString toString() const;
};

QDebug operator<<(QDebug debug, const RecurringOrderObject &value);
