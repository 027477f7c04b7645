#pragma once
// The paging behind the exchange trade picker, without widgets: asks the current connector for one
// page of the account's executed trades per period, appends what comes back and moves the offset on.
//
// Only one page request is out at a time. A period that ends while a request still runs is skipped, so
// a slow exchange never makes the same page arrive twice and the offset moves exactly once per answer.
// A page the exchange sent empty ends the paging: it has nothing older to give. A page that holds only
// trades of other pairs moves the offset on like any other.
#include "api/i_exchange_api.h"
#include "model/closed_trade.h"
#include "ui/kit/screen_services.h"

#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class IExchangeAPI;
class QTimer;

class TradePicker : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kPeriod{5000};
    // Each period waits this long more before it asks.
    static constexpr std::chrono::milliseconds kRequestDelay{1000};
    // Kraken's TradesHistory hands out 50 trades per page (the connector sends only "ofs", so the
    // exchange's own page size applies). Stepping by less would ask for trades already shown.
    static constexpr int kPageSize = 50;

    // connector: read anew at every request, so a change of exchange takes effect at the next page.
    // delay: the waits of kRequestDelay; empty uses a real timer.
    TradePicker(std::function<std::shared_ptr<IExchangeAPI>()> connector, QString pairPrefix, Delay delay = {},
                QObject *parent = nullptr);

    // Starts the periodic timer; the first page is asked for one period (plus kRequestDelay) later.
    void start();
    // One period: asks for the page at offset() unless a request is out or the paging is over.
    void tick();

    const QList<ClosedTrade> &trades() const { return trades_; }
    int offset() const { return offset_; }
    bool notImplemented() const { return notImplemented_; }
    // The exchange sent an empty page (or has no trade history): no more requests.
    bool finished() const { return finished_ || notImplemented_; }
    bool requestInFlight() const { return inFlight_; }
    int requestsSent() const { return requestsSent_; }
    QTimer *timer() const { return timer_; }
    const QString &pairPrefix() const { return pairPrefix_; }

    // Told after every change of the trades or of the state.
    std::function<void()> onChanged;

private:
    void answered(const ClosedTradePage &page);
    void failed(const std::exception &e);
    void stop();
    void changed();

    std::function<std::shared_ptr<IExchangeAPI>()> connector_;
    QString pairPrefix_;
    Delay delay_;
    QTimer *timer_;
    QList<ClosedTrade> trades_;
    int offset_ = 0;
    bool notImplemented_ = false;
    bool finished_ = false;
    bool inFlight_ = false;
    int requestsSent_ = 0;
};
