#include "ui/trading/ticker_info_card_grid.h"

#include "ui/cards/coin_view_rules.h"
#include "ui/trading/ticker_info_card.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/no_connection_widget.h"

#include <QEvent>
#include <QGridLayout>
#include <QVBoxLayout>

#include <cmath>

TickerInfoCardGrid::TickerInfoCardGrid(std::shared_ptr<MainState> mainState, ScreenServices services,
                                       QCoro::Task<QList<TickerInfo>> tickers, std::function<void()> onFavoritesChanged,
                                       std::function<void()> onBought, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), services_(std::move(services)),
      onFavoritesChanged_(std::move(onFavoritesChanged)), onBought_(std::move(onBought))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    gridHost_ = new QWidget;
    grid_ = new QGridLayout(gridHost_);
    grid_->setContentsMargins(0, 0, 0, 0);
    grid_->setSpacing(10);
    skeleton_ = new AppSkeletonizer(gridHost_, true, this);
    column->addWidget(skeleton_);
    noConnection_ = new NoConnectionWidget(std::nullopt, this);
    noConnection_->setVisible(false);
    column->addWidget(noConnection_);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTickers(std::move(tickers));
}

void TickerInfoCardGrid::setTickers(QCoro::Task<QList<TickerInfo>> tickers)
{
    const quint64 generation = ++generation_;
    loading_ = true;
    failed_ = false;
    tickers_ = TickerInfo::emptyList();
    rebuild();
    runFor(
        this, std::move(tickers),
        [this, generation](QList<TickerInfo> list) {
            if (generation != generation_)
                return;
            loading_ = false;
            tickers_ = std::move(list);
            rebuild();
        },
        [this, generation](const std::exception &) {
            if (generation != generation_)
                return;
            loading_ = false;
            failed_ = true;
            rebuild();
        });
}

double TickerInfoCardGrid::getAssetChildAspectRatio(double windowHeight, double windowWidth)
{
    return CoinViewRules::cellAspectRatio(windowWidth, windowHeight);
}

QSize TickerInfoCardGrid::windowSize() const
{
    const QWidget *w = window();
    return w ? w->size() : size();
}

void TickerInfoCardGrid::rebuild()
{
    // A card may be the caller (its favourite callback): it goes once control is back in the loop.
    for (auto *card : cards_) {
        grid_->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    skeleton_->setVisible(!failed_);
    noConnection_->setVisible(failed_);
    skeleton_->setOn(loading_);
    if (!failed_) {
        for (const auto &ticker : tickers_) {
            auto *card = new TickerInfoCard(
                ticker, mainState_, services_,
                [this] {
                    if (onFavoritesChanged_)
                        onFavoritesChanged_();
                    // The star of the card changed: draw every card again.
                    rebuild();
                },
                [this] {
                    if (onBought_)
                        onBought_();
                },
                gridHost_);
            cards_.append(card);
        }
    }
    columns_ = 0;
    relayout();
}

void TickerInfoCardGrid::relayout()
{
    const QSize win = windowSize();
    const int columns = CoinViewRules::gridColumns(win.width());
    const double ratio = getAssetChildAspectRatio(win.height(), win.width());
    const int cellWidth = std::max(1, (width() - (columns - 1) * grid_->horizontalSpacing()) / columns);
    const int cellHeight = std::max(TickerInfoCard::kHeight, static_cast<int>(std::lround(cellWidth / ratio)));
    if (columns != columns_) {
        columns_ = columns;
        while (grid_->count() > 0)
            grid_->takeAt(0);
        for (int i = 0; i < cards_.size(); ++i)
            grid_->addWidget(cards_[i], i / columns, i % columns);
        for (int c = 0; c < 5; ++c)
            grid_->setColumnStretch(c, c < columns ? 1 : 0);
    }
    for (auto *card : cards_)
        card->setFixedHeight(cellHeight);
    const int rows = (static_cast<int>(cards_.size()) + columns - 1) / columns;
    const int height = failed_ ? noConnection_->sizeHint().height()
                               : rows * cellHeight + std::max(0, rows - 1) * grid_->verticalSpacing();
    setFixedHeight(std::max(height, 1));
}

void TickerInfoCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void TickerInfoCardGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (window() != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        if (watchedWindow_ && watchedWindow_ != this)
            watchedWindow_->installEventFilter(this);
    }
    relayout();
}

bool TickerInfoCardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        relayout();
    return QWidget::eventFilter(watched, event);
}
