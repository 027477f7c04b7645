/*
 * Keeps its own copy of an order behind a tool button and, when clicked, opens a CryptoDetail page
 * for it through the navigator. openChart gathers the order, the state, the price type and the
 * purchase date into the page's parameters; the icon is redrawn in the text colour at every theme
 * change.
 */
#include "ui/shell/actions/show_chart_action.h"

#include "core/debug_log.h"
#include "core/integration_key.h"
#include "ui/nav/navigator.h"
#include "ui/run_for.h"
#include "ui/shell/actions/shell_icons.h"
#include "ui/shell/screen_services.h"
#include "ui/trading/crypto_detail.h"
#include "ui/theme/color_notifier.h"

ShowChartAction::ShowChartAction(std::shared_ptr<MainState> state, Order order, Navigator *navigator,
                                 PriceType priceType, QWidget *parent)
    : QToolButton(parent), state_(std::move(state)), order_(std::move(order)), navigator_(navigator),
      priceType_(priceType)
{
    setObjectName(IntegrationKeys::getKey(IntegrationKey::showChart));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(23, 23));
    connect(this, &QToolButton::clicked, this, &ShowChartAction::openChart);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ShowChartAction::applyColours);
}

void ShowChartAction::openChart()
{
    // navigator_ is a QPointer and turns null when the navigator is destroyed, or is null from the
    // start if none was passed; a click then does nothing.
    if (!navigator_)
        return;
    debugLog(QStringLiteral("Show chart of ") + order_.asset + QStringLiteral(" marked at ")
             + order_.kaufdatum.toString(Qt::ISODate));
    CryptoDetail::Params params;
    params.order = order_;
    params.mainState = state_;
    params.kaufdatum = order_.kaufdatum;
    params.priceType = priceType_;
    // Only the navigator is known here, so the page's other services keep their
    // default-constructed state.
    ScreenServices services;
    services.navigator = navigator_;
    auto *page = new CryptoDetail(params, services);
    runFor(this, navigator_->push(page), [](const QVariant &) {});
}

void ShowChartAction::applyColours()
{
    setIcon(ShellIcons::icon(ShellIcons::Kind::chart, ColorNotifier::shared().textColor(), 23));
}
