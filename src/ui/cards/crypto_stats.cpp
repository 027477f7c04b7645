/*
 * Shows how a coin's price moved over 1, 30, 90 and 360 days, with the spread in a fifth row. The
 * constructor builds the rows once and starts one delayed candle request; the answer, new prices,
 * the expand button and theme changes each store what they bring, if anything, and end in
 * refresh(), which redraws from the members. Until there are candles, refresh() shows no figures,
 * whatever prices have come in. Collapsed, only the first row is visible.
 */
#include "ui/cards/crypto_stats.h"

#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/cards/coin_view_rules.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/kit_icons.h"
#include "ui/widgets/dialogs.h"

#include <QCoro/QCoroTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <limits>

namespace {

// Indexes match rows 0 to 3; the spread row, index 4, has no entry. The first entry only labels
// its row, whose figure comes from the ticker and not from a candle.
constexpr int kDays[4] = {1, 30, 90, 360};

// The parameters are taken by value because the coroutine is suspended past the caller's
// statement: references to the caller's temporaries would dangle after the wait. Its own shared
// pointer also keeps the connector alive until the answer is in.
QCoro::Task<QList<OHLCData>> delayedCandles(Delay delay, std::shared_ptr<IExchangeAPI> connector, QString pair)
{
    if (delay) {
        QCoro::Task<void> wait = delay(CryptoStats::kCandleDelay);
        co_await std::move(wait);
    } else {
        co_await QCoro::sleepFor(CryptoStats::kCandleDelay);
    }
    // The connector of the moment the candles are asked for.
    QCoro::Task<QList<OHLCData>> request = connector->getOHLC(pair, CryptoStats::kDailyMinutes);
    QList<OHLCData> candles = co_await std::move(request);
    co_return candles;
}

} // namespace

// An empty clock falls back to the system time. The delay is not kept: it is moved into the one
// candle request.
CryptoStats::CryptoStats(std::shared_ptr<MainState> mainState, std::optional<Order> order,
                         std::optional<TickerInfo> tickerInfo, Prices prices, Delay delay, Clock clock, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), order_(std::move(order)), ticker_(std::move(tickerInfo)),
      prices_(prices), clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTime(); }))
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    content_ = new QWidget(this);
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    outer->addWidget(content_);
    // Rows 0 to 3 hold a label and a value, row 4 the spread with its info button. Object names
    // carry the day count, such as statsValue30, so a change in kDays renames them.
    for (int i = 0; i < 5; ++i) {
        rows_[i] = new QWidget(content_);
        auto *row = new QHBoxLayout(rows_[i]);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch();
        if (i < 4) {
            labels_[i] = new QLabel(rows_[i]);
            values_[i] = new QLabel(rows_[i]);
            labels_[i]->setObjectName(QStringLiteral("statsLabel%1").arg(kDays[i]));
            values_[i]->setObjectName(QStringLiteral("statsValue%1").arg(kDays[i]));
            row->addWidget(labels_[i]);
            row->addWidget(values_[i]);
        } else {
            auto *label = new QLabel(QStringLiteral("Spread"), rows_[i]);
            row->addWidget(label);
            spreadInfo_ = new QToolButton(rows_[i]);
            spreadInfo_->setObjectName(QStringLiteral("spreadInfoButton"));
            spreadInfo_->setAutoRaise(true);
            row->addWidget(spreadInfo_);
            spreadText_ = new QLabel(rows_[i]);
            spreadText_->setObjectName(QStringLiteral("spreadValue"));
            row->addWidget(spreadText_);
        }
        // The expand button sits in the first row because that row stays when the others are
        // collapsed.
        if (i == 0) {
            expand_ = new QToolButton(rows_[i]);
            expand_->setObjectName(QStringLiteral("statsExpandButton"));
            expand_->setAutoRaise(true);
            row->addWidget(expand_);
        }
        row->addStretch();
        column->addWidget(rows_[i]);
    }
    // The first row keeps its height while the candles load, so the controls below it do not jump
    // under the pointer when the figures arrive.
    for (QWidget *part : {static_cast<QWidget *>(labels_[0]), static_cast<QWidget *>(values_[0]),
                          static_cast<QWidget *>(expand_)}) {
        // sizePolicy() returns a copy, so the changed policy has to be set again to take effect.
        QSizePolicy policy = part->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        part->setSizePolicy(policy);
    }
    expand_->setIconSize(QSize(18, 18));
    expand_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    connect(expand_, &QToolButton::clicked, this, [this] { setExpanded(!expanded_); });
    connect(spreadInfo_, &QToolButton::clicked, this, [this] { showInfo(this, spreadInfoText()); });
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &CryptoStats::refresh);

    // Asked once per widget: later price updates reuse candles_. The arguments come from the
    // members, since the constructor's parameters have already been moved from. A failure is only
    // logged and leaves candles_ as it was, so the figures stay hidden.
    runFor(
        this, delayedCandles(std::move(delay), mainState_->exchangeAPI(), pairName(order_, ticker_)),
        [this](QList<OHLCData> candles) {
            candles_ = std::move(candles);
            refresh();
        },
        [](const std::exception &e) { debugLog(QStringLiteral("Error fetching OHLC data: ") + QString::fromUtf8(e.what())); });
    // Runs before the candles are in and puts the rows into their blank state.
    refresh();
}

// The ticker's altname comes first unless it is empty, then the order's pair name. With neither,
// the result is an empty string, and the constructor passes it on to the candle request as it is.
QString CryptoStats::pairName(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker)
{
    if (ticker && ticker->altname && !ticker->altname->isEmpty())
        return *ticker->altname;
    if (order && order->tradingPairName)
        return *order->tradingPairName;
    return QString();
}

std::optional<OHLCData> CryptoStats::getOHLCEntryFromNDays(const QList<OHLCData> &candles, const QDateTime &now, int days)
{
    return CoinViewRules::candleNear(candles, now, days);
}

// Replaces price, spread, ask and bid together, so the ratios and the spread come from the same
// quote. Prices that arrive before the candles are kept and used by the refresh that follows them.
void CryptoStats::update(Prices prices)
{
    prices_ = prices;
    refresh();
}

// The flag is kept even while there are no candles and takes effect once they arrive.
void CryptoStats::setExpanded(bool expanded)
{
    expanded_ = expanded;
    refresh();
}

// Put together at the click, so the dialog shows the latest quote and does not follow later ones.
QString CryptoStats::spreadInfoText() const
{
    const ColorNotifier &colors = ColorNotifier::shared();
    return QStringLiteral("Ask: ") + colors.formatCurrency(prices_.ask) + QStringLiteral("\nBid: ")
        + colors.formatCurrency(prices_.bid) + QStringLiteral("\nSpread: ")
        + CoinViewRules::spreadPercent(prices_.spread, prices_.price)
        + QStringLiteral("%\nHigh Spread = Bad\nLow Spread = Good\n");
}

QStringList CryptoStats::rowTexts() const
{
    QStringList texts;
    if (!hasCandles())
        return texts;
    for (int i = 0; i < 4; ++i) {
        // isHidden() looks at the row's own flag, while isVisible() would also be false whenever a
        // parent is not on screen. Collapsed, the list has one entry; expanded, it has five.
        if (!rows_[i]->isHidden())
            texts << labels_[i]->text() + values_[i]->text();
    }
    if (!rows_[4]->isHidden())
        texts << QStringLiteral("Spread") + spreadText_->text();
    return texts;
}

void CryptoStats::refresh()
{
    // Until the candles are in (and when they failed or are none) the statistics stay empty: one
    // blank row of the first row's height.
    const bool shown = hasCandles();
    for (QWidget *part : {static_cast<QWidget *>(labels_[0]), static_cast<QWidget *>(values_[0]),
                          static_cast<QWidget *>(expand_)})
        part->setVisible(shown);
    if (!shown) {
        // Row 0 is left out on purpose: its hidden parts still keep their size, and that gives the
        // blank row its height.
        for (int i = 1; i < 5; ++i)
            rows_[i]->setHidden(true);
        return;
    }
    const AppLocalizations &texts = AppLocalizations::current();
    const ColorNotifier &colors = ColorNotifier::shared();
    // Read once per redraw, so the rows measure their days back from the same moment.
    const QDateTime now = clock_();
    for (int i = 0; i < 4; ++i) {
        // 1.0 means no change, and is also what the first row uses without a ticker.
        double ratio = 1.0;
        if (i == 0) {
            ratio = ticker_ ? ticker_->change : 1.0;
        } else {
            // No candle near that day, or no price yet: the ratio has no value and the row shows a dash.
            const std::optional<OHLCData> candle = getOHLCEntryFromNDays(*candles_, now, kDays[i]);
            // Today's price over that candle's open: 110 against 100 gives 1.1, ten per cent up.
            // An open of 0 divides to infinity, which ratioText also turns into a dash.
            ratio = candle && prices_.price > 0 ? prices_.price / candle->open : std::numeric_limits<double>::quiet_NaN();
        }
        const auto value = CoinViewRules::ratioText(ratio);
        labels_[i]->setText(CoinViewRules::dayLabel(kDays[i], texts));
        labels_[i]->setStyleSheet(QStringLiteral("color: %1;").arg(colors.textColor().name()));
        values_[i]->setText(value.text);
        values_[i]->setStyleSheet(QStringLiteral("color: %1;").arg(value.color.name()));
        // Set in both directions on each pass, which also brings back rows hidden while there were
        // no candles.
        rows_[i]->setHidden(i > 0 && !expanded_);
    }
    rows_[4]->setHidden(!expanded_);
    // Before the first price the division has no finite result, so a dash stands in front of the
    // per cent sign.
    spreadText_->setText(QStringLiteral(" | (") + CoinViewRules::spreadPercent(prices_.spread, prices_.price)
                         + QStringLiteral("%)"));
    spreadText_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.textColor().name()));
    // The icons are drawn in theme colours and the chevron depends on expanded_, so they are made
    // anew here and not just once in the constructor.
    expand_->setIcon(KitIcons::chevron(colors.textColor(), 18, expanded_));
    expand_->setIconSize(QSize(18, 18));
    expand_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
    spreadInfo_->setIcon(KitIcons::info(colors.textColorGrey(), 14));
    spreadInfo_->setIconSize(QSize(14, 14));
    spreadInfo_->setStyleSheet(QStringLiteral("QToolButton { border: none; background: transparent; }"));
}
