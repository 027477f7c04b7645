#include "ui/position/realize_loss_button.h"

#include "l10n/app_localizations.h"
#include "ui/kit/screen_openers.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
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
    QCoro::Task<QVariant> shown = services_.opens().openRealizeLosses(services_, state_, {order_});
    // The page the opener has just put on top.
    screen_ = services_.navigator->current();
    runFor(this, std::move(shown), [](const QVariant &) {});
}

void RealizeLossButton::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    setStyleSheet(colors.getSellButtonStyle());
    const TextStyle text = colors.getSellButtonTextStyle(AppLocalizations::current());
    setFont(text.font);
}
