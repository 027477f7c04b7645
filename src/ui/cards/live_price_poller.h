#pragma once
// Polls the current connector for the best bid and ask of one pair at a fixed period and turns every
// quote into a PriceChangeEvent: the followed side's move since the previous price. Lives as a child of
// its view, so closing the view stops the timer and drops any quote still on its way.
#include "model/order.h"
#include "model/price_change_event.h"
#include "model/price_type.h"
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class MainState;
class QTimer;
class TickerPrice;

class LivePricePoller : public QObject
{
    Q_OBJECT
public:
    // How long after a request the status dot turns active again, answered or not.
    static constexpr std::chrono::milliseconds kSettle{500};

    struct Config
    {
        PriceType priceType = PriceType::ask;
        std::optional<Order> order;
        std::optional<TickerInfo> tickerInfo;
        std::chrono::milliseconds interval{8000};
    };

    // delay: the wait of kSettle; empty uses a real timer.
    LivePricePoller(std::shared_ptr<MainState> mainState, Config config, Delay delay = {}, QObject *parent = nullptr);

    // Takes the start price and starts the timer: the first poll comes one interval later.
    void start();
    // One period: asks for a quote unless no pair is known or the previous quote has not arrived yet.
    void tick();

    // The position's pair name, else the ticker's pair altname, else none.
    static std::optional<QString> pairName(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker);
    // The position's current unit price, else the ticker's price, else 0.
    static double startPrice(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker);

    double currentPrice() const { return currentPrice_; }
    double lastChange() const { return lastChange_; }
    // True from the start until the first poll settled, and for kSettle after each poll.
    bool pollPending() const { return pollPending_; }
    bool requestInFlight() const { return inFlight_; }
    QTimer *timer() const { return timer_; }
    const Config &config() const { return config_; }

    // Told of every quote (after the poller took its price) and of every change of its state.
    std::function<void(const PriceChangeEvent &)> onPriceChange;
    std::function<void()> onStateChanged;

private:
    void quote(const QString &pair, const TickerPrice &price);
    void changed();

    std::shared_ptr<MainState> mainState_;
    Config config_;
    Delay delay_;
    QTimer *timer_;
    double currentPrice_ = 0.0;
    double lastChange_ = 0.0;
    bool pollPending_ = true;
    bool inFlight_ = false;
    quint64 pollGeneration_ = 0;
};
