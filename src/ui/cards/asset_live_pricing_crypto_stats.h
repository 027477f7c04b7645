#pragma once
// The live ask price of a coin with its statistics underneath, on the order screens. Without a ticker
// it shows nothing and polls nothing.
#include "model/order.h"
#include "model/price_change_event.h"
#include "model/ticker_info.h"
#include "ui/cards/crypto_stats.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class AssetLivePriceWidget;
class MainState;

class AssetLivePricingCryptoStats : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{8000};

    struct Params
    {
        std::shared_ptr<MainState> mainState;
        std::optional<TickerInfo> tickerInfo;
        std::optional<Order> order;
        std::function<void(const PriceChangeEvent &)> onPriceChange;
        Delay delay; // the waits of the live line and of the candles; empty: real timers
        CryptoStats::Clock clock;
    };

    explicit AssetLivePricingCryptoStats(Params params, QWidget *parent = nullptr);

    // The handler the live line calls with each quote.
    void priceChanged(const PriceChangeEvent &event);

    double price() const { return price_; }
    const std::optional<PriceChangeEvent> &lastEvent() const { return lastEvent_; }
    AssetLivePriceWidget *livePrice() const { return live_; }
    CryptoStats *stats() const { return stats_; }

private:
    Params params_;
    double price_ = 0.0;
    std::optional<PriceChangeEvent> lastEvent_;
    AssetLivePriceWidget *live_ = nullptr;
    CryptoStats *stats_ = nullptr;
};
