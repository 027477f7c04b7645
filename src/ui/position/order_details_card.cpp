/*
 * Builds a grid of labels once and afterwards only refills it. The constructor asks
 * PositionRules::detailRows which rows exist and creates a divider, a label and a value for each.
 * refresh() asks the same function again and writes texts and colours by position in the list, so
 * both calls must yield the rows in the same order. A theme change runs refresh() too, which
 * rereads the shared position.
 */
#include "ui/position/order_details_card.h"

#include "state/main_state.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/position/position_rules.h"
#include "ui/theme/color_notifier.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

} // namespace

OrderDetailsCard::OrderDetailsCard(std::shared_ptr<Order> order, std::shared_ptr<MainState> mainState, QWidget *parent)
    : QFrame(parent), order_(std::move(order)), state_(std::move(mainState))
{
    setObjectName(QStringLiteral("orderDetailsCard"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(6);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("orderDetailsTitle"));
    title_->setFont(themeFont(QStringLiteral("Manrope-Bold"), 22));
    column->addWidget(title_);

    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(4);
    grid->setColumnStretch(0, 1);
    // The currency symbol can stay empty here: only the keys and divider flags of these rows are
    // used, and the texts come from refresh() below.
    const QList<PositionRules::DetailRow> rows =
        PositionRules::detailRows(*order_, QString(), ColorNotifier::shared());
    int line = 0;
    for (const PositionRules::DetailRow &row : rows) {
        auto *divider = new QFrame(this);
        divider->setFixedHeight(1);
        divider->setVisible(row.dividerBefore);
        dividers_.append(divider);
        grid->addWidget(divider, line++, 0, 1, 2);
        auto *label = new QLabel(this);
        label->setFont(themeFont(QStringLiteral("Manrope-Regular"), 12));
        auto *value = new QLabel(this);
        // The key becomes the object name, which is what valueLabel() searches for.
        value->setObjectName(row.key);
        value->setFont(themeFont(QStringLiteral("Manrope-Bold"), 22));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(label, line, 0, Qt::AlignLeft | Qt::AlignVCenter);
        grid->addWidget(value, line++, 1);
        labels_.append(label);
        values_.append(value);
    }
    column->addLayout(grid);

    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &OrderDetailsCard::refresh);
}

void OrderDetailsCard::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    const QList<PositionRules::DetailRow> rows = PositionRules::detailRows(*order_, symbol, colors);
    title_->setText(PortfolioTexts::pick(QStringLiteral("Orderdetails"), QStringLiteral("Bestelldetails")));
    const QColor plain = colors.textColor();
    // The card is selected by class name because QLabel is a QFrame as well; a QFrame rule would
    // draw the border around every label.
    setStyleSheet(QStringLiteral("OrderDetailsCard { background: %1; border: 1px solid %2; border-radius: 12px; }"
                                 "QLabel { background: transparent; color: %3; }")
                      .arg(hex(colors.assetCardColor()), hex(colors.getContainerBorder()), hex(plain)));
    // One bound on values_ covers all three lists, since they grow together.
    for (int i = 0; i < rows.size() && i < values_.size(); ++i) {
        labels_[i]->setText(rows[i].label);
        values_[i]->setText(rows[i].value);
        // A label's own style sheet wins over the card's QLabel colour set above.
        values_[i]->setStyleSheet(QStringLiteral("color: %1;").arg(hex(rows[i].colour)));
        dividers_[i]->setStyleSheet(QStringLiteral("background: %1;").arg(hex(colors.getContainerBorder())));
    }
}

// Returns null when no row carries the key.
QLabel *OrderDetailsCard::valueLabel(const QString &key) const
{
    for (QLabel *value : values_) {
        if (value->objectName() == key)
            return value;
    }
    return nullptr;
}
