#include "ui/batch/batch_sell.h"

#include "state/main_state.h"
#include "ui/batch/inert_cards.h"
#include "ui/nav/navigator.h"
#include "ui/cards/asset_card.h"
#include "ui/widgets/aspect_ratio_grid_layout.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/position_notices.h"
#include "ui/kit/positions_in_flight.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/submit_slider_button.h"
#include "ui/widgets/money_action_guard.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

using PortfolioTexts::pick;

namespace {

QString label()
{
    return pick(QStringLiteral("Batch Sell"), QStringLiteral("Batch Verkauf"));
}

} // namespace

BatchSell::BatchSell(std::shared_ptr<MainState> mainState, QList<Order> orders, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), orders_(std::move(orders)), services_(std::move(services))
{
    setObjectName(QStringLiteral("BatchSell"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    bar_ = new PushedPageBar(services_.navigator, label(), false, this);
    column->addWidget(bar_);

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("batchSellScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget(scroll);
    // The cards have a size of their own (see resizeEvent); the slide-to-confirm control spans the
    // page, as on the order screens, and takes its side margins from the window's width.
    auto *col = new QVBoxLayout(body);
    col->setContentsMargins(16, 8, 16, 0);
    col->setSpacing(12);
    auto *cards = new QWidget(body);
    cards->setObjectName(QStringLiteral("batchSellCards"));
    auto *grid = new AspectRatioGridLayout(cards);
    grid->setColumns(1);
    grid->setAspectRatio(4.0);
    grid->setSpacings(0, 0);
    for (const Order &order : orders_) {
        auto *card = new AssetCard(state_, services_, order, false, false, {}, cards);
        makeInert(card);
        grid->addWidget(card);
    }
    cards_ = cards;
    col->addWidget(cards, 0, Qt::AlignHCenter);

    SubmitSliderButton::Params slide;
    slide.mainState = state_;
    slide.label = label();
    slide.inputInvalid = false;
    slide.onSubmit = [this] { return sell(); };
    slider_ = new SubmitSliderButton(slide, body);
    col->addWidget(slider_);
    col->addSpacing(100);
    col->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &BatchSell::applyColours);
    // One of the positions was sold, deleted or touched elsewhere before this run started: the list
    // here is stale, and sliding would sell what is gone.
    PositionNotices::follow(
        this,
        [this](qint64 id) {
            return std::any_of(orders_.begin(), orders_.end(), [id](const Order &order) { return order.id == id; });
        },
        [this](qint64, PositionChange change) {
            if (!ran_ && change != PositionChange::Edited && services_.navigator)
                services_.navigator->close(this, PositionNotices::word(change));
        });
}

void BatchSell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // One card per row, four times as wide as high; wider than this a card is mostly empty space.
    constexpr int kMaxCardWidth = 760;
    const int w = std::max(200, std::min(kMaxCardWidth, std::min(width(), 1100) - 48));
    cards_->setFixedSize(w, int(orders_.size()) * w / 4);
}

QCoro::Task<bool> BatchSell::sell()
{
    // One run per opening: after a stop the positions sold before it are gone, and a second slide
    // would sell them again.
    if (ran_)
        co_return false;
    // A card's sale, another batch or a realize-losses run may hold one of these positions.
    PositionsInFlight::Claim claim = PositionsInFlight::shared().claim(orders_);
    if (!claim) {
        showTopSnackbarMessage(PositionsInFlight::refusalText(), SnackBarType::error, window());
        co_return false;
    }
    ran_ = true;
    selling_ = true;
    bar_->setEnabled(false);
    // The run goes on when the user leaves; its outcome then shows on the main window.
    const OutcomeNotice notice(this);
    const MoneyActionGuard moneyAction(kMoneyActionDeadline * std::max<qsizetype>(1, orders_.size()));
    QPointer<BatchSell> self(this);
    const QObject *source = this;
    std::shared_ptr<MainState> state = state_;
    QPointer<Navigator> navigator = services_.navigator;
    const int count = int(orders_.size());
    QCoro::Task<BatchSellRunner::Outcome> run = BatchSellRunner::run(state->exchangeAPI(), orders_);
    const BatchSellRunner::Outcome outcome = co_await std::move(run);
    claim.release();
    for (const Order &sold : outcome.sold)
        PositionNotices::shared().announce(sold.id, PositionChange::Sold, source);
    if (outcome.failed && outcome.unknown)
        PositionNotices::shared().announce(outcome.failed->id, PositionChange::Changed, source);
    if (self) {
        self->selling_ = false;
        self->bar_->setEnabled(true);
    }
    // Holdings changed (or may have): the list and the balances show them again.
    if (!outcome.sold.isEmpty() || outcome.unknown)
        state->userOverview.announceFiguresChanged();
    if (TopSnackBar *shown = TopSnackBar::current())
        shown->dismiss();
    if (!outcome.complete()) {
        notice.show(BatchSellRunner::partialFailureText(outcome), outcome.unknown ? MoneyOutcomes::snackBarType(MoneyOutcome::Unknown)
                                                                                 : SnackBarType::error);
        co_return false;
    }
    if (self && navigator)
        navigator->close(self.data(), QStringLiteral("sold"));
    notice.show(BatchSellRunner::successText(count), SnackBarType::success);
    co_return true;
}

void BatchSell::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    findChild<QScrollArea *>(QStringLiteral("batchSellScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                            .arg(colors.background().name(QColor::HexArgb)));
}
