#pragma once
// The detail screen of one asset: its candle chart with the live price, and below it the user's
// tracked positions of that asset as cards. Pushed as a page; it returns no result.
#include "model/order.h"
#include "model/price_type.h"
#include "model/ticker_info.h"
#include "ui/kit/screen_openers.h"
#include "ui/kit/screen_services.h"

#include <QDateTime>
#include <QWidget>

#include <memory>
#include <optional>

class AssetCardGrid;
class CryptoChart;
class MainState;

class CryptoDetail : public QWidget
{
    Q_OBJECT
public:
    using Params = ChartRequest;

    CryptoDetail(Params params, ScreenServices services, QWidget *parent = nullptr);

    // What the positions below the chart are searched by: the shown ticker's altname (the position's
    // ticker when only a position is given); none when neither names a pair.
    static std::optional<QString> positionSearch(const std::optional<Order> &order,
                                                 const std::optional<TickerInfo> &ticker);

    CryptoChart *chart() const { return chart_; }
    AssetCardGrid *grid() const { return grid_; }

private:
    void loadPositions();

    Params params_;
    ScreenServices services_;
    CryptoChart *chart_;
    AssetCardGrid *grid_;
    quint64 positionsGeneration_ = 0;
};
