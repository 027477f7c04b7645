#pragma once
// The run behind "Realize Losses", free of widgets: each position is sold with its whole amount and
// bought again at once, strictly one request after another with a pause before each, and every step
// leaves a time-stamped status line. A position whose sale failed is not bought back: that would spend
// money on a second lot of something still held.
#include "model/order.h"
#include "ui/shell/screen_services.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>

class IExchangeAPI;

namespace RealizeLossesRun {

// Pause before each sale and each rebuy.
inline constexpr std::chrono::milliseconds kPause{1500};

struct Hooks
{
    Delay delay;                             // every pause goes through it
    std::function<QDateTime()> clock;        // the time stamp of each line; empty: the local clock
    std::function<void(QString line)> onLine; // each stamped line as it is added
};

// "[HH:mm:ss] " and the message, at the local time given.
QString statusLine(const QDateTime &at, const QString &message);

// Runs every position in list order and ends with the finished line; never throws.
QCoro::Task<void> run(std::shared_ptr<IExchangeAPI> connector, QList<Order> orders, Hooks hooks);

// The summary: the sum of the positions' profit or loss, formatted, and the count sentence.
double totalPnl(const QList<Order> &orders);
QString lossText(const QList<Order> &orders, const QString &currencySymbol);
QString countText(const QList<Order> &orders);

} // namespace RealizeLossesRun
