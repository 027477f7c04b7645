/*
 * Shows one asset's candles and keeps them current from two sources: candle requests, which
 * replace the list, and live quotes, which adjust the list already held. Both end in redraw(),
 * which rebuilds the view's whole content from the members, so a change must be stored before
 * redraw() is called. Requests can overlap, and a shared counter lets just the newest one's answer
 * through. Colours and height follow separate paths, driven by the theme notifier and by the size
 * of the surrounding window.
 */
#include "ui/trading/crypto_chart.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/cards/crypto_stats.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/cards/asset_live_price_widget.h"
#include "ui/trading/candle_chart_view.h"
#include "ui/trading/chart_rules.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/cmc_link_button.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A circular arrow, drawn here so the chart needs no image file.
QIcon refreshIcon(const QColor &color, int size)
{
    // Twice the pixels for sharp displays: size 24 gives a 48 x 48 pixmap, while the painting
    // below still works in units of 24.
    const qreal ratio = 2.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal s = size;
    QPen pen(color, s / 11.0, Qt::SolidLine, Qt::RoundCap);
    p.setPen(pen);
    const QRectF ring(s * 0.2, s * 0.2, s * 0.6, s * 0.6);
    // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The
    // arc runs from 60 to 340 degrees and leaves a gap of 80 for the arrow head.
    p.drawArc(ring, 60 * 16, 280 * 16);
    // Arrow head at the arc's open end (60 degrees), pointing along the turn.
    QPainterPath head;
    // Centre plus radius times cosine and sine of 60 degrees; y is subtracted because it grows
    // downwards. For s = 24 the point is about (15.6, 5.8).
    const QPointF tip(s * 0.5 + s * 0.3 * 0.5, s * 0.5 - s * 0.3 * 0.866);
    head.moveTo(tip + QPointF(s * 0.14, s * 0.02));
    head.lineTo(tip + QPointF(-s * 0.06, -s * 0.12));
    head.lineTo(tip + QPointF(-s * 0.02, s * 0.14));
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    p.drawPath(head);
    return QIcon(pixmap);
}

// Connector and pair are taken by value so that they live in the coroutine's own frame: the
// connector stays alive until the answer is in, even if the main state has moved on to another
// one.
QCoro::Task<QList<OHLCData>> fetchCandles(std::shared_ptr<IExchangeAPI> connector, QString pair, int minutes)
{
    QCoro::Task<QList<OHLCData>> request = connector->getOHLC(std::move(pair), minutes);
    QList<OHLCData> candles = co_await std::move(request);
    co_return candles;
}

// Written as #AARRGGBB, because the plain form of name() would drop a translucent colour's alpha.
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

} // namespace

// ticker_ is worked out from params_, not from the params argument, which has been moved from by
// then. This relies on params_ being declared before ticker_ in the class.
CryptoChart::CryptoChart(Params params, ScreenServices services, QWidget *parent)
    : QWidget(parent), params_(std::move(params)), services_(std::move(services)),
      ticker_(shownTicker(params_.order, params_.tickerInfo)), timeFrameIndex_(ChartRules::kInitialTimeFrame),
      intervalMinutes_(ChartRules::timeFrames().at(ChartRules::kInitialTimeFrame).minutes)
{
    setObjectName(QStringLiteral("CryptoChart"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    // Header: the coin and its live price.
    auto *header = new QHBoxLayout;
    header->addStretch();
    std::optional<QString> logo;
    if (ticker_.assetMetadata && ticker_.assetMetadata->logo && !ticker_.assetMetadata->logo->isEmpty())
        logo = ticker_.assetMetadata->logo;
    auto *coin = new CircularCoinImage(logo, 28, 28, this);
    coin->setFixedSize(28, 28);
    header->addWidget(coin);
    header->addSpacing(10);
    AssetLivePriceWidget::Params live;
    live.priceType = params_.priceType;
    live.mainState = params_.mainState;
    live.order = params_.order;
    live.tickerInfo = params_.tickerInfo;
    live.interval = kLivePricePeriod;
    // The callback reaches stats_ and view_, which are created further down, so it may run only
    // once the constructor has built them.
    live.onPriceChange = [this](const PriceChangeEvent &event) { onPriceChange(event); };
    live.delay = services_.delay;
    live_ = new AssetLivePriceWidget(live, this);
    header->addWidget(live_);
    header->addStretch();
    column->addLayout(header);

    // The coin's statistics and its market-data page.
    auto *statsRow = new QHBoxLayout;
    statsRow->addStretch();
    stats_ = new CryptoStats(params_.mainState, params_.order, params_.tickerInfo, CryptoStats::Prices{},
                             services_.delay, services_.clock, this);
    statsRow->addWidget(stats_);
    statsRow->addSpacing(12);
    auto *cmc = new CMCLinkButton(params_.order, ticker_, services_, this);
    statsRow->addWidget(cmc, 0, Qt::AlignTop);
    statsRow->addStretch();
    column->addLayout(statsRow);

    view_ = new CandleChartView(this);
    view_->setMinimumHeight(kMinChartHeight);
    column->addWidget(view_);

    auto *frames = new QHBoxLayout;
    frames->setSpacing(8);
    frames->addStretch();
    const auto &all = ChartRules::timeFrames();
    for (int i = 0; i < all.size(); ++i) {
        auto *button = new QPushButton(all.at(i).label, this);
        button->setObjectName(QStringLiteral("timeFrame_") + all.at(i).label);
        button->setCheckable(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setMinimumWidth(52);
        // The button carries its index in timeFrames(), so frameButtons_ must keep the same order
        // as that list.
        connect(button, &QPushButton::clicked, this, [this, i] { selectTimeFrame(i); });
        frames->addWidget(button);
        frameButtons_.append(button);
    }
    reset_ = new QToolButton(this);
    reset_->setObjectName(QStringLiteral("resetZoomButton"));
    reset_->setToolTip(QStringLiteral("Reset"));
    reset_->setAutoRaise(true);
    reset_->setIconSize(QSize(24, 24));
    reset_->setCursor(Qt::PointingHandCursor);
    connect(reset_, &QToolButton::clicked, this, &CryptoChart::resetZoom);
    frames->addWidget(reset_);
    frames->addStretch();
    column->addLayout(frames);

    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &CryptoChart::applyColours);
    // Needs view_, reset_ and the frame buttons, so it comes after all of them are built.
    applyColours();

    loadChartData();
    // One more load a little later: the exchange's newest candle is often still open at the first.
    runFor(this, services_.wait(kReloadDelay), [this] {
        // If the first request is still out by now, this one outdates it and the first answer is
        // dropped.
        loadChartData();
        debugLog(QStringLiteral("Chart data was reloaded"));
    });
    refreshTimer_ = new QTimer(this);
    refreshTimer_->setObjectName(QStringLiteral("chartRefreshTimer"));
    refreshTimer_->setInterval(kRefreshPeriod);
    connect(refreshTimer_, &QTimer::timeout, this, &CryptoChart::refreshCheck);
    refreshTimer_->start();
    redraw();
}

// Static because the constructor's initialiser list calls it. CryptoDetail::positionSearch uses it
// too, so the cards below the chart are searched by the same ticker the chart shows.
TickerInfo CryptoChart::shownTicker(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker)
{
    if (ticker)
        return *ticker;
    if (order)
        return order->tickerInfo;
    return TickerInfo::empty();
}

// Each call takes the next generation number and its answer counts only while that number is the
// latest. Say load 4 is out when the user picks another frame and load 5 starts: if 4 answers
// last, it finds 5 in loadGeneration_ and leaves the candles alone. Pair and minutes are copied,
// so the log names what was asked for, not what is selected by then.
void CryptoChart::loadChartData()
{
    const QString pair = ticker_.altname.value_or(QString());
    const int minutes = intervalMinutes_;
    const quint64 generation = ++loadGeneration_;
    // The connector of this moment: a change of exchange shows at the next load.
    runFor(this, fetchCandles(params_.mainState->exchangeAPI(), pair, minutes),
           [this, generation, pair, minutes](QList<OHLCData> candles) {
               // A newer load (another frame, a later check) decides what is shown.
               if (generation != loadGeneration_)
                   return;
               // Replaces the whole list, including a close that a live quote has moved; the next
               // quote moves it again.
               candles_ = std::move(candles);
               debugLog(QStringLiteral("Chart shows %1 candles of %2 at %3 min").arg(candles_.size()).arg(pair).arg(minutes));
               redraw();
           },
           [pair](const std::exception &e) {
               // The previous candles stay; a chart that cannot refresh is not worth a message.
               debugLog(QStringLiteral("Candles of ") + pair + QStringLiteral(" not loaded: ") + QString::fromUtf8(e.what()));
           });
}

// Only the minute of the hour, 0 to 59 in local time, goes into the decision, together with the
// chosen frame. The log line is written on each firing, whether or not a load was started.
void CryptoChart::refreshCheck()
{
    const QDateTime now = services_.clock ? services_.clock() : QDateTime::currentDateTime();
    if (ChartRules::reloadDue(intervalMinutes_, now.toLocalTime().time().minute()))
        loadChartData();
    debugLog(QStringLiteral("Updating OHLC data"));
}

void CryptoChart::onPriceChange(const PriceChangeEvent &event)
{
    // Always the bid, whichever side the price line follows: the candles are traded prices.
    candles_ = ChartRules::applyPriceEvent(std::move(candles_), event.bid());
    // These members have to be set before redraw(), which builds the price label from lastChange_.
    // A quote leaves loadGeneration_ alone, so a candle request under way still counts.
    lastChange_ = event.change();
    price_ = event.bid();
    spread_ = event.spread();
    ask_ = event.ask();
    bid_ = event.bid();
    // The values are matched by position and are all doubles, so a swapped pair would compile
    // unnoticed. Price and bid are the same number here.
    stats_->update(CryptoStats::Prices{price_, spread_, ask_, bid_});
    redraw();
}

// An index outside the list is ignored. Index and minutes change together and before the load,
// because loadChartData() reads the minutes while redraw() needs both.
void CryptoChart::selectTimeFrame(int index)
{
    const auto &all = ChartRules::timeFrames();
    if (index < 0 || index >= all.size())
        return;
    timeFrameIndex_ = index;
    intervalMinutes_ = all.at(index).minutes;
    // The old candles stay until the new ones arrive.
    redraw();
    loadChartData();
}

void CryptoChart::resetZoom()
{
    view_->resetZoom();
    debugLog(QStringLiteral("Reset pan"));
}

void CryptoChart::redraw()
{
    CandleChartView::Content content;
    content.candles = candles_;
    content.intervalMinutes = intervalMinutes_;
    // Asked of the connector on each redraw, so the symbol follows a change of exchange without a
    // new chart.
    const QString symbol = params_.mainState->exchangeAPI()->getBaseCurrencySymbol();
    content.label = ChartRules::priceLabel(candles_, intervalMinutes_, symbol, lastChange_, ColorNotifier::shared());
    content.currencySymbol = symbol;
    content.marker = ChartRules::purchaseMarker(params_.kaufdatum, params_.order);
    view_->setContent(std::move(content));
    // Clicking the active button again would uncheck it; this loop checks it again. setChecked()
    // does not emit clicked, so it cannot call selectTimeFrame() in a circle.
    for (int i = 0; i < frameButtons_.size(); ++i)
        frameButtons_.at(i)->setChecked(i == timeFrameIndex_);
}

void CryptoChart::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    view_->setDark(colors.isDark());
    reset_->setIcon(refreshIcon(colors.textColor(), 24));
    const QString style = QStringLiteral(
                              "QPushButton { color: %1; background: transparent; border: 1px solid %2;"
                              " border-radius: 8px; padding: 5px 10px; }"
                              "QPushButton:checked { color: white; background: %3; border-color: %3; }")
                              .arg(hex(colors.textColor()), hex(colors.buttonBorder()), hex(colors.primaryColor()));
    for (QPushButton *button : frameButtons_)
        button->setStyleSheet(style);
}

// The top-level window is looked up here because the widget may still be placed into another one
// after construction. If it has changed, the filter moves along; watchedWindow_ turns null by
// itself when the old window is destroyed.
void CryptoChart::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QWidget *top = window();
    if (top != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = top;
        top->installEventFilter(this);
    }
    fitHeight();
}

// Only listens: the resize is passed on, so the window still handles it.
bool CryptoChart::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        fitHeight();
    return QWidget::eventFilter(watched, event);
}

// A window 900 high gives a chart of 600; at 480 the difference would be 180, so the minimum of
// 220 holds.
void CryptoChart::fitHeight()
{
    view_->setFixedHeight(std::max(kMinChartHeight, window()->height() - kWindowRoom));
}
