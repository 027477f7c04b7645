#pragma once
// The run behind "Realize Losses", free of widgets: each position is sold with its whole amount and
// bought again, strictly one request after another with a pause before each, and every step leaves a
// time-stamped status line. A position whose sale failed is not bought back: that would spend money on
// a second lot of something still held. Neither is one whose sale went unanswered: it may still be held.
#include "model/order.h"
#include "ui/kit/screen_services.h"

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
    Delay delay;                              // every pause goes through it; empty: a real timer
    std::chrono::milliseconds pause = kPause; // how long each pause is
    std::function<QDateTime()> clock;         // the time stamp of each line; empty: the local clock
    std::function<void(QString line)> onLine; // each stamped line as it is added
    // A sale that may have changed the position ended: placed (confirmed) or unanswered (not).
    std::function<void(qint64 positionId, bool confirmed)> onSaleEnded;
};

// What a run did, counted per request.
struct Tally
{
    int sold = 0;
    int rebought = 0;
    int failed = 0;  // sales and rebuys the exchange refused
    int unknown = 0; // sales and rebuys sent without an answer: they may or may not have happened

    bool clean() const { return failed == 0 && unknown == 0; }
};

// "3 sold, 3 bought back, 1 failed"; the failed and unconfirmed parts only when there are any.
QString tallyText(const Tally &tally);

// "[HH:mm:ss] " and the message, at the local time given.
QString statusLine(const QDateTime &at, const QString &message);

// Runs every position in list order and ends with the tally line; never throws. The caller holds the
// positions in PositionsInFlight for as long as the run goes on.
QCoro::Task<Tally> run(std::shared_ptr<IExchangeAPI> connector, QList<Order> orders, Hooks hooks);

// The summary: the sum of the positions' profit or loss, formatted, and the count sentence.
double totalPnl(const QList<Order> &orders);
QString lossText(const QList<Order> &orders, const QString &currencySymbol);
QString countText(const QList<Order> &orders);

} // namespace RealizeLossesRun
