/*
 * A push button that opens the realize-losses page for a single order. A click runs open(), which
 * builds the page with a one-element order list and pushes it on the navigator. The button's look
 * comes from the shared ColorNotifier and is set again on each of its change signals.
 */
#include "ui/batch/realize_loss_button.h"

#include "l10n/app_localizations.h"
#include "ui/batch/realize_losses_and_rebuy.h"
#include "ui/nav/navigator.h"
#include "ui/portfolio/portfolio_texts.h"
#include "ui/run_for.h"
#include "ui/theme/color_notifier.h"

using PortfolioTexts::pick;

RealizeLossButton::RealizeLossButton(Order order, std::shared_ptr<MainState> mainState, ScreenServices services,
                                     QWidget *parent)
    : QPushButton(pick(QStringLiteral("Realize Loss"), QStringLiteral("Verlust realisieren")), parent),
      order_(std::move(order)), state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(QStringLiteral("realizeLossButton"));
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &RealizeLossButton::open);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &RealizeLossButton::applyColours);
}

void RealizeLossButton::open()
{
    // One screen per press: a second press (a double click, a press while the screen is still being
    // shown) would stack a second run of the same position.
    if (!services_.navigator || screen_)
        return;
    auto *page = new RealizeLossesAndRebuy(state_, {order_}, services_);
    // Set before the push, so that a click arriving while push() runs already finds screen_ set
    // and returns.
    screen_ = page;
    runFor(this, services_.navigator->push(page), [](const QVariant &) {});
}

void RealizeLossButton::applyColours()
{
    // The style sheet carries the sell button's colours, while the font is set separately from the
    // text style for the current language.
    const ColorNotifier &colors = ColorNotifier::shared();
    setStyleSheet(colors.getSellButtonStyle());
    const TextStyle text = colors.getSellButtonTextStyle(AppLocalizations::current());
    setFont(text.font);
}
