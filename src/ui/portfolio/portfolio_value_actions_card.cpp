/*
 * Lays out the portfolio total and the available balance side by side with a thin divider, and
 * hands the withdraw and deposit buttons to the balance widget as its child. The page calls
 * update() when it redraws, which passes the current exchange name to the total and updates the
 * balance and the withdraw button. Theme changes arrive separately through applyColours().
 */
#include "ui/portfolio/portfolio_value_actions_card.h"

#include "state/main_state.h"
#include "ui/portfolio/asset_total_value_widget.h"
#include "ui/cards/available_balance_widget.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/deposit_button.h"
#include "ui/widgets/withdraw_button.h"

#include <QFrame>
#include <QHBoxLayout>

PortfolioValueActionsCard::PortfolioValueActionsCard(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state))
{
    setObjectName(QStringLiteral("portfolioValueActionsCard"));
    // A QWidget subclass does not paint a style sheet background by itself; the card's colour and
    // round corners depend on this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setMaximumWidth(kMaxWidth);
    setMinimumHeight(kHeight);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 8, 16, 8);
    const QString exchange = state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
    total_ = new AssetTotalValueWidget(state_, services, exchange, ColorNotifier::shared().textColor(), Qt::AlignHCenter, 0, this);
    auto *divider = new QFrame(this);
    divider->setObjectName(QStringLiteral("portfolioCardDivider"));
    divider->setFixedWidth(1);

    auto *buttons = new QWidget;
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(20);
    withdraw_ = new WithdrawButton(state_, services, buttons);
    buttonRow->addWidget(withdraw_);
    buttonRow->addWidget(new DepositButton(state_, services, buttons));

    AvailableBalanceWidget::Options options;
    options.valuePx = 20;
    options.child = buttons;
    balance_ = new AvailableBalanceWidget(state_, services, options, this);

    // Both sides get stretch 1 and the divider none, so spare width goes to the two figures
    // equally.
    row->addWidget(total_, 1);
    row->addWidget(divider);
    row->addWidget(balance_, 1);
    // Must follow the creation of total_, which applyColours() uses.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &PortfolioValueActionsCard::applyColours);
}

// Hides QWidget::update(), so a call through a QWidget pointer would only repaint the card.
void PortfolioValueActionsCard::update()
{
    const QString exchange = state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
    total_->update(exchange, 0);
    balance_->update();
    withdraw_->update();
}

void PortfolioValueActionsCard::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    setStyleSheet(QStringLiteral("PortfolioValueActionsCard { background: %1; border-radius: 16px; }"
                                 "QFrame#portfolioCardDivider { background: %2; }")
                      .arg(colors.background().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb)));
    // The value's colour follows the theme: the widget takes it at build, so hand it the new one.
    total_->setTextColour(colors.textColor());
}
