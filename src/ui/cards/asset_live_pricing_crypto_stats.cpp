/*
 * Stacks a coin logo and a live ask line over a statistics block and carries the quotes from one
 * to the other. The live line is built with the kInterval period and calls priceChanged, which
 * tells the owner first, then keeps the quote and updates the statistics. Both children exist only
 * with a ticker; otherwise their pointers stay null.
 */
#include "ui/cards/asset_live_pricing_crypto_stats.h"

#include "ui/cards/asset_live_price_widget.h"
#include "ui/widgets/circular_coin_image.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

AssetLivePricingCryptoStats::AssetLivePricingCryptoStats(Params params, QWidget *parent)
    : QWidget(parent), params_(std::move(params))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    if (!params_.tickerInfo) {
        setFixedSize(0, 0);
        return;
    }
    auto *row = new QHBoxLayout;
    row->addStretch();
    std::optional<QString> logo;
    if (params_.tickerInfo->assetMetadata && params_.tickerInfo->assetMetadata->logo)
        logo = params_.tickerInfo->assetMetadata->logo;
    else if (params_.order)
        logo = params_.order->assetMetadata.logo;
    auto *coin = new CircularCoinImage(logo, 20, 20, this);
    coin->setFixedSize(20, 20);
    row->addWidget(coin);
    row->addSpacing(10);
    AssetLivePriceWidget::Params live;
    live.priceType = PriceType::ask;
    live.mainState = params_.mainState;
    live.order = params_.order;
    live.tickerInfo = params_.tickerInfo;
    live.interval = kInterval;
    live.onPriceChange = [this](const PriceChangeEvent &event) { priceChanged(event); };
    live.delay = params_.delay;
    live_ = new AssetLivePriceWidget(live, this);
    row->addWidget(live_);
    row->addStretch();
    column->addLayout(row);
    // Starts without prices, which come with the first quote. A quote handed over before this
    // assignment would find stats_ null, hence the check in priceChanged.
    stats_ = new CryptoStats(params_.mainState, std::nullopt, params_.tickerInfo, CryptoStats::Prices{}, params_.delay,
                             params_.clock, this);
    column->addWidget(stats_);
}

void AssetLivePricingCryptoStats::priceChanged(const PriceChangeEvent &event)
{
    // The owner is told before anything is stored, so a callback that reads price() or lastEvent()
    // still gets the previous quote.
    if (params_.onPriceChange)
        params_.onPriceChange(event);
    lastEvent_ = event;
    price_ = event.ask();
    if (stats_)
        stats_->update(CryptoStats::Prices{price_, event.spread(), event.ask(), event.bid()});
}
