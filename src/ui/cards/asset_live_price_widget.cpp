/*
 * Shows a live price on one row, as in "1 BTC = € 0.5", followed by a pulse. The poller holds the
 * price and its last change; the widget keeps no copy and reads them again in refresh(), which
 * runs on the poller's state changes and on theme changes. Price changes also go on to the owner's
 * callback.
 */
#include "ui/cards/asset_live_price_widget.h"

#include "api/i_exchange_api.h"
#include "core/number_format.h"
#include "state/main_state.h"
#include "ui/theme/color_notifier.h"
#include "ui/cards/live_price_poller.h"
#include "ui/widgets/circular_progress_pulse.h"

#include <QHBoxLayout>
#include <QLabel>

#include <cmath>

AssetLivePriceWidget::AssetLivePriceWidget(Params params, QWidget *parent) : QWidget(parent), params_(std::move(params))
{
    // The parameter was moved from in the initialiser list, so from here on only params_ may be
    // read.
    LivePricePoller::Config config{params_.priceType, params_.order, params_.tickerInfo, params_.interval};
    poller_ = new LivePricePoller(params_.mainState, config, params_.delay, this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    name_ = new QLabel(nameText(params_.order, params_.tickerInfo), this);
    name_->setObjectName(QStringLiteral("livePriceName"));
    price_ = new QLabel(this);
    price_->setObjectName(QStringLiteral("livePriceValue"));
    const QFont font = themeFont(QStringLiteral("Manrope-Medium"), 22);
    name_->setFont(font);
    price_->setFont(font);
    pulse_ = new CircularProgressPulse([] {}, false, this);
    pulse_->setObjectName(QStringLiteral("livePricePulse"));
    row->addWidget(name_);
    row->addWidget(price_);
    row->addWidget(pulse_);

    poller_->onStateChanged = [this] { refresh(); };
    poller_->onPriceChange = [this](const PriceChangeEvent &event) {
        if (params_.onPriceChange)
            params_.onPriceChange(event);
    };
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AssetLivePriceWidget::refresh);
    // Started last, so that anything the poller reports from here on finds its callbacks set and
    // the labels and pulse that refresh() uses already created.
    poller_->start();
}

// The order wins when both are given. Only an unset wsname falls back to the asset; with neither
// order nor ticker the name is empty. The text is set once, at construction.
QString AssetLivePriceWidget::nameText(const std::optional<Order> &order, const std::optional<TickerInfo> &ticker)
{
    QString name;
    if (order)
        name = order->tradingPair.wsname.value_or(order->asset);
    else if (ticker)
        name = ticker->altname.value_or(QString());
    return QStringLiteral("1 ") + name + QStringLiteral(" = ");
}

QString AssetLivePriceWidget::priceText(const QString &symbol, double price)
{
    return symbol + QLatin1Char(' ') + NumberFormat::shortest(price) + QLatin1Char(' ');
}

// The comparison has no tolerance: a change of 0.0001 already takes the profit colour, and only
// exactly zero stays neutral.
QColor AssetLivePriceWidget::priceChangeColor(double change, const ColorNotifier &colors)
{
    if (change > 0)
        return colors.colorProfit();
    if (change == 0)
        return colors.textColor();
    return colors.colorLoss(); // a fall, and a change that is not a number
}

void AssetLivePriceWidget::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // Asked for on each refresh, so a different base currency shows at the next one; the main
    // state and its exchange API must exist by then.
    const QString symbol = params_.mainState->exchangeAPI()->getBaseCurrencySymbol();
    price_->setText(priceText(symbol, poller_->currentPrice()));
    name_->setStyleSheet(QStringLiteral("color: %1;").arg(colors.textColor().name()));
    price_->setStyleSheet(
        QStringLiteral("color: %1;").arg(priceChangeColor(poller_->lastChange(), colors).name()));
    // The pulse rests while a poll is pending and runs between polls.
    pulse_->setActive(!poller_->pollPending());
}
