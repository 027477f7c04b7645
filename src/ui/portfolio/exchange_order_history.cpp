/*
 * Shows the executed trades of one asset as cards while a TradePicker pages them in. The
 * constructor stacks the heading, the placeholders, the card list and the empty notice in one
 * column, sets the picker's callback and then starts it. From there rebuild() derives what is
 * visible from the picker's state and adds the cards still missing. Once the exchange turns out to
 * have no trade history, a notice takes the place of the rest for good.
 */
#include "ui/portfolio/exchange_order_history.h"

#include "state/main_state.h"
#include "ui/portfolio/closed_trade_card.h"
#include "ui/portfolio/trade_picker.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/not_implemented_widget.h"

#include <QLabel>
#include <QVBoxLayout>

ExchangeOrderHistory::ExchangeOrderHistory(std::shared_ptr<MainState> mainState, QString pairPrefix,
                                           std::function<void(const ClosedTrade &)> onTap, Delay delay, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), onTap_(std::move(onTap))
{
    setObjectName(QStringLiteral("exchangeOrderHistory"));
    // The lambda holds its own reference to the state and does not capture this. It asks for the
    // connector at each call, so it gets the one the state names at that moment.
    std::shared_ptr<MainState> state = state_;
    picker_ = new TradePicker([state] { return state->exchangeAPI(); }, std::move(pairPrefix), std::move(delay), this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    heading_ = new QLabel(QStringLiteral("Trade History:"), this);
    heading_->setObjectName(QStringLiteral("tradeHistoryHeading"));
    // The theme's grey: the slate of the dark theme is too pale on the light one.
    const auto paintHeading = [this] {
        heading_->setStyleSheet(
            QStringLiteral("color: %1; font-size: 20px;").arg(ColorNotifier::shared().textColorGrey().name()));
    };
    paintHeading();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, heading_, paintHeading);
    column->addWidget(heading_);

    auto *placeholders = new QWidget;
    auto *placeholderColumn = new QVBoxLayout(placeholders);
    placeholderColumn->setContentsMargins(0, 0, 0, 0);
    placeholderColumn->setSpacing(8);
    // A default trade and an empty handler make cards that react to no click and carry no tooltip.
    for (int i = 0; i < kPlaceholderCards; ++i)
        placeholderColumn->addWidget(new ClosedTradeCard(ClosedTrade{}, {}, placeholders));
    placeholder_ = new AppSkeletonizer(placeholders, true, this);
    placeholder_->setObjectName(QStringLiteral("tradeHistoryPlaceholder"));
    column->addWidget(placeholder_);

    list_ = new QWidget(this);
    list_->setObjectName(QStringLiteral("tradeHistoryList"));
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    listLayout_->setSpacing(8);
    column->addWidget(list_);

    // The history was paged to its end without a trade of the pair: said, instead of placeholders
    // that would shimmer for good.
    empty_ = new QLabel(PortfolioTexts::pick(QStringLiteral("No trades found"), QStringLiteral("Keine Trades gefunden")), this);
    empty_->setObjectName(QStringLiteral("tradeHistoryEmpty"));
    empty_->setWordWrap(true);
    empty_->hide();
    column->addWidget(empty_);
    const auto colourEmpty = [this] {
        empty_->setStyleSheet(QStringLiteral("color: %1; font-size: 15px;").arg(ColorNotifier::shared().textColor().name(QColor::HexArgb)));
    };
    colourEmpty();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, colourEmpty);

    // The order matters: rebuild() touches all the widgets made above, so the callback is set
    // after them, and it is in place before start() so that no change goes unnoticed. The call in
    // between sets the first visibility, with the placeholders standing in for trades yet to come.
    picker_->onChanged = [this] { rebuild(); };
    rebuild();
    picker_->start();
}

void ExchangeOrderHistory::rebuild()
{
    if (picker_->notImplemented()) {
        // Built on the first report only; later calls find the pointer set and return, so the
        // notice is not added twice and the hidden parts stay hidden.
        if (!notImplemented_) {
            heading_->hide();
            placeholder_->hide();
            list_->hide();
            notImplemented_ = new NotImplementedWidget(state_, nullptr, this);
            layout()->addWidget(notImplemented_);
        }
        return;
    }
    // shownTrades_ counts the cards already built. With 10 cards and 25 trades, the loop below
    // adds those at index 10 to 24 and leaves the others untouched, so a trade removed or inserted
    // further up would not be reflected.
    const QList<ClosedTrade> &trades = picker_->trades();
    // Outside the not-implemented case just one of three parts is visible: the list when there are
    // trades, the placeholders while there are none yet, and the notice when the paging ended with
    // none.
    const bool none = trades.isEmpty() && picker_->finished();
    placeholder_->setVisible(trades.isEmpty() && !none);
    list_->setVisible(!trades.isEmpty());
    empty_->setVisible(none);
    // Trades are only ever appended: add cards for the new ones.
    for (; shownTrades_ < trades.size(); ++shownTrades_)
        listLayout_->addWidget(new ClosedTradeCard(trades.at(shownTrades_), onTap_, list_));
}

