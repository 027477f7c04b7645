/*
 * Builds the page of one asset, with the chart on top and the user's positions in it as cards
 * underneath, both in one scrolling body. The chart loads and refreshes itself; this class only
 * fetches the positions, once at construction and again when the card grid asks for a refresh. The
 * grid moves from pending to done or failed, and a counter keeps an overtaken answer from changing
 * it.
 */
#include "ui/trading/crypto_detail.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/kit/run_for.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/trading/crypto_chart.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

CryptoDetail::CryptoDetail(Params params, ScreenServices services, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), services_(std::move(services))
{
    setObjectName(QStringLiteral("CryptoDetail"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Added to the outer column, not to the scrolling body, so the bar stays in place while the
    // content moves.
    column->addWidget(new PushedPageBar(services_.navigator, QString(), false, this));

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("cryptoDetailScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 16);
    bodyColumn->setSpacing(16);

    CryptoChart::Params chart;
    chart.order = params_.order;
    chart.tickerInfo = params_.tickerInfo;
    chart.mainState = params_.mainState;
    chart.kaufdatum = params_.kaufdatum;
    chart.priceType = params_.priceType;
    chart_ = new CryptoChart(chart, services_, body);
    bodyColumn->addWidget(chart_);

    AssetCardGrid::Options options;
    // Capturing this is enough: the grid sits inside the page and is destroyed with it.
    options.onRefresh = [this] { loadPositions(); };
    options.showHelpCard = false;
    grid_ = new AssetCardGrid(params_.mainState, services_, options, body);
    bodyColumn->addWidget(grid_);
    bodyColumn->addStretch();
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // Must follow the creation of grid_, which loadPositions() updates at once, before any answer
    // is in.
    loadPositions();
}

// A given ticker decides alone: if its altname is missing or empty, the result is none, even when
// the order's ticker has one.
std::optional<QString> CryptoDetail::positionSearch(const std::optional<Order> &order,
                                                    const std::optional<TickerInfo> &ticker)
{
    const TickerInfo shown = CryptoChart::shownTicker(order, ticker);
    if (!shown.altname || shown.altname->isEmpty())
        return std::nullopt;
    return shown.altname;
}

void CryptoDetail::loadPositions()
{
    const std::optional<QString> search = positionSearch(params_.order, params_.tickerInfo);
    const quint64 generation = ++positionsGeneration_;
    if (!search) {
        // An empty search would list every position of every asset under this asset's chart.
        grid_->update(AssetCardGrid::LoadState::done, {});
        return;
    }
    AssetQuery query;
    // Read at each load, so a refresh after a change of exchange asks for that exchange's
    // positions.
    query.exchangeName = params_.mainState->exchangeAPI()->getExchangeName();
    query.search = *search;
    grid_->update(AssetCardGrid::LoadState::pending);
    runFor(this, params_.mainState->backendAPI->getAssets(query),
           [this, generation](const QList<Order> &orders) {
               if (generation != positionsGeneration_)
                   return;
               grid_->update(AssetCardGrid::LoadState::done, orders);
           },
           [this, generation](const std::exception &e) {
               // Checked for failures as well: a late error of an older request would otherwise
               // put the failed state over the cards of a newer one.
               if (generation != positionsGeneration_)
                   return;
               debugLog(QStringLiteral("Positions of the chart not loaded: ") + QString::fromUtf8(e.what()));
               grid_->update(AssetCardGrid::LoadState::failed);
           });
}
