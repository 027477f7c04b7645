/*
 * Turns a list of orders into three lines of totals. The balance and the ticker are fixed at
 * construction, while the orders are handed in anew with each setOrders() call and are not kept.
 * The figures come from OpenOrdersRules::summarize, so this class holds no arithmetic of its own.
 */
#include "ui/orders/open_order_summary_card.h"

#include "ui/orders/open_orders_rules.h"
#include "ui/theme/color_notifier.h"

#include <QLabel>
#include <QVBoxLayout>

OpenOrderSummaryCard::OpenOrderSummaryCard(QList<OpenKrakenOrder> shown, std::optional<BalanceObject> balance,
                                           std::optional<TickerInfo> ticker, QWidget *parent)
    : QWidget(parent), balance_(std::move(balance)), ticker_(std::move(ticker))
{
    setObjectName(QStringLiteral("openOrderSummaryCard"));
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(4);
    volume_ = new QLabel(this);
    volume_->setObjectName(QStringLiteral("summaryVolume"));
    available_ = new QLabel(this);
    available_->setObjectName(QStringLiteral("summaryAvailable"));
    quote_ = new QLabel(this);
    quote_->setObjectName(QStringLiteral("summaryQuote"));
    for (QLabel *label : {volume_, available_, quote_}) {
        label->setWordWrap(true);
        column->addWidget(label);
    }
    // The labels must exist by now, and setOrders() has to work from the members: the balance and
    // ticker parameters were moved from in the initialiser list.
    setOrders(shown);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &OpenOrderSummaryCard::applyColours);
}

void OpenOrderSummaryCard::setOrders(const QList<OpenKrakenOrder> &shown)
{
    // All three texts come from one summary and are replaced together, so they describe the same
    // set of orders, also when the list is empty.
    const OpenOrdersRules::Summary summary = OpenOrdersRules::summarize(shown, balance_, ticker_);
    volume_->setText(summary.volume);
    available_->setText(summary.available);
    quote_->setText(summary.quote);
}

// Touches colours alone; a theme change does not need the orders again.
void OpenOrderSummaryCard::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    setStyleSheet(QStringLiteral("OpenOrderSummaryCard { background: %1; border-radius: 12px; }"
                                 "QLabel { color: %2; background: transparent; }")
                      .arg(colors.assetCardColor().name(QColor::HexArgb), colors.textColor().name(QColor::HexArgb)));
}
