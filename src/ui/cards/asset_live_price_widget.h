#pragma once
// The live price line of one asset: "1 <name> = <symbol> <price>", coloured by the last move, and a
// status dot that is orange while a poll settles. Reports every quote to its owner.
#include "model/order.h"
#include "model/price_change_event.h"
#include "model/price_type.h"
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class CircularProgressPulse;
class ColorNotifier;
class LivePricePoller;
class MainState;
class QLabel;

class AssetLivePriceWidget : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        PriceType priceType = PriceType::ask;
        std::shared_ptr<MainState> mainState;
        std::optional<Order> order;
        std::optional<TickerInfo> tickerInfo;
        std::chrono::milliseconds interval{8000};
        std::function<void(const PriceChangeEvent &)> onPriceChange;
        Delay delay; // the settle wait of each poll; empty: a real timer
    };

    explicit AssetLivePriceWidget(Params params, QWidget *parent = nullptr);

    // "1 " + the pair's wsname, else the position's asset, else the ticker's altname, + " = ".
    static QString nameText(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker);
    static QString priceText(const QString &symbol, double price);
    // The price's colour after a change: the theme's profit, loss or text colour.
    static QColor priceChangeColor(double change, const ColorNotifier &colors);

    LivePricePoller *poller() const { return poller_; }
    QLabel *nameLabel() const { return name_; }
    QLabel *priceLabel() const { return price_; }
    CircularProgressPulse *pulse() const { return pulse_; }

private:
    void refresh();

    Params params_;
    LivePricePoller *poller_;
    QLabel *name_;
    QLabel *price_;
    CircularProgressPulse *pulse_;
};
