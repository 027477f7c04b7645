/*
 * An icon button that, when clicked, packs its own copy of the order, the shared state and the
 * price type into a ChartRequest and passes it to the chart opener of its services. Without a
 * navigator a click does nothing. The purchase date travels as the point to mark, and whatever the
 * chart page returns is ignored.
 */
#include "ui/position/show_chart_action.h"

#include "core/debug_log.h"
#include "core/integration_key.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/shell_icons.h"
#include "ui/kit/screen_services.h"
#include "ui/kit/screen_openers.h"
#include "ui/theme/color_notifier.h"

ShowChartAction::ShowChartAction(std::shared_ptr<MainState> state, Order order, const ScreenServices &services,
                                 PriceType priceType, QWidget *parent)
    : QToolButton(parent), state_(std::move(state)), order_(std::move(order)), services_(services), priceType_(priceType)
{
    setObjectName(IntegrationKeys::getKey(IntegrationKey::showChart));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    // The same 23 is passed when the icon is made in applyColours(); change both together.
    setIconSize(QSize(23, 23));
    connect(this, &QToolButton::clicked, this, &ShowChartAction::openChart);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ShowChartAction::applyColours);
}

void ShowChartAction::openChart()
{
    if (!services_.navigator)
        return;
    debugLog(QStringLiteral("Show chart of ") + order_.asset + QStringLiteral(" marked at ")
             + order_.kaufdatum.toString(Qt::ISODate));
    ChartRequest request;
    request.order = order_;
    request.mainState = state_;
    request.kaufdatum = order_.kaufdatum;
    request.priceType = priceType_;
    runFor(this, services_.opens().openChart(services_, request), [](const QVariant &) {});
}

void ShowChartAction::applyColours()
{
    // The colour is fixed when the icon is made, so a theme change needs a new icon.
    setIcon(ShellIcons::icon(ShellIcons::Kind::chart, ColorNotifier::shared().textColor(), 23));
}
