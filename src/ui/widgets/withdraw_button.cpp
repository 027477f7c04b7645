/*
 * Shows a round action while the current connector supports withdrawals and opens the withdraw
 * screen when it is pressed. Visibility is read from the shared state at construction and on each
 * update() call, so an exchange change needs a new call.
 */
#include "ui/widgets/withdraw_button.h"

#include "core/integration_key.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/widgets/deposit_button.h"
#include "ui/theme/color_notifier.h"

#include <QLabel>
#include <QToolButton>

namespace {
const QString kIcon = QStringLiteral(":/images/Send.png");
}

WithdrawButton::WithdrawButton(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services))
{
    // Has to come first: it is handed button_ and label_, and the connection below uses button_.
    RoundAction::build(this, kIcon, IntegrationKeys::getKey(IntegrationKey::withdraw),
                       PortfolioTexts::pick(QStringLiteral("Withdraw"), QStringLiteral("Auszahlen")), button_, label_);
    connect(button_, &QToolButton::clicked, this, &WithdrawButton::press);
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &WithdrawButton::applyColours);
    update();
}

void WithdrawButton::update()
{
    // Without a connector the button is hidden, just as with one that cannot withdraw.
    const bool supported = state_->exchangeAPI() && state_->exchangeAPI()->isWithdrawalSupported();
    setVisible(supported);
    // Hidden, it must not keep its place in the row either.
    QSizePolicy policy = sizePolicy();
    policy.setRetainSizeWhenHidden(false);
    setSizePolicy(policy);
}

void WithdrawButton::press()
{
    if (!services_.navigator)
        return;
    // The screen's result is not needed, so the handler is empty.
    runFor(this, services_.opens().openWithdraw(services_, state_), [](const QVariant &) {});
}

void WithdrawButton::applyColours()
{
    RoundAction::applyColours(button_, label_, kIcon);
}
