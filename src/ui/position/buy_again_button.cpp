/*
 * A button that opens the buy screen for the ticker of an existing order. The constructor wires
 * the click to open(), which starts the screen through the services and ignores its result.
 */
#include "ui/position/buy_again_button.h"

#include "core/integration_key.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "ui/kit/screen_openers.h"

BuyAgainButton::BuyAgainButton(std::shared_ptr<Order> order, std::shared_ptr<MainState> mainState,
                               ScreenServices services, QWidget *parent)
    : QPushButton(parent), order_(std::move(order)), state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(IntegrationKeys::getKey(IntegrationKey::buyAgain));
    setText(PortfolioTexts::pick(QStringLiteral("Buy again"), QStringLiteral("Erneut kaufen")));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &BuyAgainButton::open);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &BuyAgainButton::applyColours);
}

void BuyAgainButton::open()
{
    // Without a navigator the click does nothing.
    if (!services_.navigator)
        return;
    // The ticker is read from the shared order at the click, not at construction, so it is the one
    // the order holds then.
    runFor(this, services_.opens().openBuy(services_, state_, order_->tickerInfo), [](const QVariant &) {});
}

void BuyAgainButton::applyColours()
{
    setStyleSheet(ColorNotifier::shared().getSellButtonStyle());
}
