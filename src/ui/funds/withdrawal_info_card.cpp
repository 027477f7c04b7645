/*
 * Shows an amount, its fee and the difference as three lines of text. The constructor and update
 * store the figures, and refresh derives texts, visibility and colours from them. A theme change
 * runs the same refresh, so the lines can be rebuilt at any time from the stored figures.
 */
#include "ui/funds/withdrawal_info_card.h"

#include "api/i_exchange_api.h"
#include "core/number_format.h"
#include "state/main_state.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"

#include <QLabel>
#include <QVBoxLayout>

using PortfolioTexts::pick;

WithdrawalInfoCard::WithdrawalInfoCard(std::shared_ptr<MainState> state, double amount, std::optional<double> fee,
                                       QWidget *parent)
    : QWidget(parent), state_(std::move(state)), amountValue_(amount), feeValue_(fee)
{
    setObjectName(QStringLiteral("withdrawalInfoCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    amount_ = new QLabel(this);
    amount_->setObjectName(QStringLiteral("withdrawInfoAmount"));
    fee_ = new QLabel(this);
    fee_->setObjectName(QStringLiteral("withdrawInfoFee"));
    total_ = new QLabel(this);
    total_->setObjectName(QStringLiteral("withdrawInfoTotal"));
    for (QLabel *line : {amount_, fee_, total_}) {
        line->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        column->addWidget(line);
    }
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &WithdrawalInfoCard::refresh);
    // Must follow the creation of the three labels, since refresh writes to each of them.
    refresh();
}

// Amount and fee are replaced together, so a fee never stays beside an amount it was not given
// with. This name hides QWidget::update() inside the class and on pointers to it.
void WithdrawalInfoCard::update(double amount, std::optional<double> fee)
{
    amountValue_ = amount;
    feeValue_ = fee;
    refresh();
}

void WithdrawalInfoCard::refresh()
{
    const bool empty = amountValue_ == 0.0;
    for (QLabel *line : {amount_, fee_, total_})
        line->setVisible(!empty);
    if (empty) {
        for (QLabel *line : {amount_, fee_, total_})
            line->clear();
        return;
    }
    const ColorNotifier &colors = ColorNotifier::shared();
    const auto &money = NumberFormat::format2();
    // Without a selected exchange there is no symbol, and the fee then stands as a bare number.
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    amount_->setText(pick(QStringLiteral("Amount to withdraw"), QStringLiteral("Abzuhebender Betrag")) + QStringLiteral(": €")
                     + money.format(amountValue_));
    const QString unknown = QStringLiteral("–");
    fee_->setText(pick(QStringLiteral("Exchange Fee"), QStringLiteral("Exchange Gebühr")) + QStringLiteral(": ")
                  + (feeValue_ ? symbol + money.format(*feeValue_) : unknown));
    // The total is the plain difference: 100 with a fee of 1.5 leaves 98.5. It is not cut off at
    // 0, so a fee above the amount shows a negative total.
    total_->setText(pick(QStringLiteral("Total"), QStringLiteral("Gesamt")) + QStringLiteral(": ")
                    + (feeValue_ ? QStringLiteral("€") + money.format(amountValue_ - *feeValue_) : unknown));
    amount_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colors.textColor().name(QColor::HexArgb)));
    fee_->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(colors.colorLoss().name(QColor::HexArgb)));
    total_->setStyleSheet(QStringLiteral("color: %1; background: transparent; font-weight: bold;").arg(colors.colorProfit().name(QColor::HexArgb)));
}
