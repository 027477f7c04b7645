/*
 * Offers quick euro amounts as buttons that hand their figure to a callback. The constructor picks
 * the amounts once from the balance and builds one button for each, in the same order. A later
 * theme change restyles the buttons and leaves the amounts as they are.
 */
#include "ui/funds/withdraw_currency_amount_button_group.h"

#include "ui/theme/color_notifier.h"
#include "ui/widgets/flow_layout.h"

#include <QPushButton>

QList<int> WithdrawCurrencyAmountButtonGroup::denominations(double balance)
{
    if (balance < 100)
        return {10, 20, 30, 50, 70, 90};
    // Each bound belongs to the next group up: 99.99 still gives 10 to 90, exactly 100 starts at
    // 50 and exactly 500 starts at 100.
    if (balance < 500)
        return {50, 100, 200, 300, 400, 450};
    return {100, 300, 400, 1000, 1500, 1900};
}

WithdrawCurrencyAmountButtonGroup::WithdrawCurrencyAmountButtonGroup(std::function<void(double)> onAmount,
                                                                     double balance, QWidget *parent)
    : QWidget(parent), onAmount_(std::move(onAmount)), amounts_(denominations(balance))
{
    auto *flow = new FlowLayout(this, 8);
    for (int amount : amounts_) {
        // The euro sign whatever the exchange's currency: withdrawals go out in euro.
        auto *button = new QPushButton(QStringLiteral("€") + QString::number(amount), this);
        button->setObjectName(QStringLiteral("withdrawAmount%1").arg(amount));
        button->setCursor(Qt::PointingHandCursor);
        // The amount is captured by value because the loop variable is gone when a click arrives.
        // With an empty callback the click does nothing.
        connect(button, &QPushButton::clicked, this, [this, amount] {
            if (onAmount_)
                onAmount_(static_cast<double>(amount));
        });
        flow->addWidget(button);
        buttons_.append(button);
    }
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &WithdrawCurrencyAmountButtonGroup::applyColours);
    applyColours();
}

void WithdrawCurrencyAmountButtonGroup::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    for (auto *button : buttons_)
        button->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                                             " border-radius: 8px; padding: 6px 14px; }")
                                  .arg(colors.textColor().name(), colors.buttonBorder().name()));
}
