/*
 * Gives each ticker of the current list a cell and makes the card widgets lazily, as cells come
 * near the visible area. setTickers() puts placeholders in, the answer or the failure then sets
 * the state, and rebuild() turns that state into widgets. relayout() has to run before cards are
 * built, because cellRect() and cellsMeeting() read the column count and cell height it stores.
 * Resize, show, scroll and window events lead back to these steps. rebuild() sizes cards_ to one
 * slot per ticker, or to none after a failure.
 */
#include "ui/trading/ticker_info_card_grid.h"

#include "ui/cards/coin_view_rules.h"
#include "ui/trading/ticker_info_card.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/no_connection_widget.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

TickerInfoCardGrid::TickerInfoCardGrid(std::shared_ptr<MainState> mainState, ScreenServices services,
                                       QCoro::Task<QList<TickerInfo>> tickers, std::function<void()> onFavoritesChanged,
                                       std::function<void()> onBought, QWidget *parent)
    : QWidget(parent), mainState_(std::move(mainState)), services_(std::move(services)),
      onFavoritesChanged_(std::move(onFavoritesChanged)), onBought_(std::move(onBought))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The host gets no layout: cardAt() and relayout() place the cards by hand, so a cell without
    // a card costs no widget.
    gridHost_ = new QWidget;
    gridHost_->setObjectName(QStringLiteral("tickerCells"));
    skeleton_ = new AppSkeletonizer(gridHost_, true, this);
    column->addWidget(skeleton_);
    noConnection_ = new NoConnectionWidget(std::nullopt, this);
    noConnection_->setVisible(false);
    column->addWidget(noConnection_);
    // relayout() dictates the height through setFixedHeight(), so only the width is left to the
    // layout above.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setTickers(std::move(tickers));
}

void TickerInfoCardGrid::setTickers(QCoro::Task<QList<TickerInfo>> tickers)
{
    // Both handlers carry a copy of this number. If list 2 is asked for while list 1 is still
    // loading, generation_ is already 2 when answer 1 comes, so its list or its failure is
    // dropped.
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
    // A card may be the caller (its own callback): it goes once control is back in the loop, and is out
    // of reach (no focus, no key) until then.
    for (TickerInfoCard *card : std::as_const(cards_)) {
        if (!card)
            continue;
        card->hide();
        card->deleteLater();
    }
    // fill() with a size also resizes: the pointers to the cards just scheduled for deletion go,
    // and each ticker gets a null slot. With size 0 after a failure, cardAt() returns null for
    // every index.
    cards_.fill(nullptr, failed_ ? 0 : static_cast<int>(tickers_.size()));
    // Visibility is settled before cards are built, since cardAt() shows a new card only under a
    // visible host.
    skeleton_->setVisible(!failed_);
    noConnection_->setVisible(failed_);
    skeleton_->setOn(loading_);
    relayout();
    buildCardsNearView();
}

void TickerInfoCardGrid::refreshStars()
{
    for (TickerInfoCard *card : std::as_const(cards_))
        if (card)
            card->refreshStar();
}

TickerInfoCard *TickerInfoCardGrid::cardAt(int index)
{
    if (index < 0 || index >= cards_.size())
        return nullptr;
    if (TickerInfoCard *card = cards_.at(index))
        return card;
    auto *card = new TickerInfoCard(
        tickers_.at(index), mainState_, services_,
        [this] {
            if (onFavoritesChanged_)
                onFavoritesChanged_();
            // The star of the card may have changed: the cards read theirs again.
            refreshStars();
        },
        [this] {
            if (onBought_)
                onBought_();
        },
        gridHost_);
    card->setGeometry(cellRect(index));
    cards_[index] = card;
    // Tab goes through the cards in list order, whichever order they were made in: a card goes right
    // after the nearest card made before it in the list, or else right before the nearest one after it.
    TickerInfoCard *previous = nullptr;
    for (int i = index - 1; i >= 0 && !previous; --i)
        previous = cards_.at(i);
    TickerInfoCard *next = nullptr;
    for (int i = index + 1; i < cards_.size() && !previous && !next; ++i)
        next = cards_.at(i);
    // setTabOrder() can only put a widget after another. With cards 0 and 5 made, card 3 goes
    // after 0; with only 5 made, it goes after whatever precedes 5 in the focus chain.
    if (previous)
        QWidget::setTabOrder(previous, card);
    else if (next && next->previousInFocusChain() && next->previousInFocusChain() != card)
        QWidget::setTabOrder(next->previousInFocusChain(), card);
    // Qt keeps a child added to a visible parent hidden until it is shown; under a hidden host the
    // card appears together with the host.
    if (gridHost_->isVisible())
        card->show();
    return card;
}

QList<TickerInfoCard *> TickerInfoCardGrid::cards()
{
    QList<TickerInfoCard *> all;
    all.reserve(cards_.size());
    for (int i = 0; i < cards_.size(); ++i)
        all.append(cardAt(i));
    return all;
}

QList<TickerInfoCard *> TickerInfoCardGrid::builtCards() const
{
    QList<TickerInfoCard *> built;
    for (TickerInfoCard *card : cards_)
        if (card)
            built.append(card);
    return built;
}

QRect TickerInfoCardGrid::cellRect(int index) const
{
    // The columns share the width as a grid layout with equal stretches would: the spacing between
    // them, the rest in equal parts (the last pixels to the first columns).
    const int row = index / columns_;
    const int col = index % columns_;
    // At width 1000 with 3 columns, 980 pixels are free: base is 326 and extra 2. The cells start
    // at 0, 337 and 674 with widths 327, 327 and 326, ending exactly at 1000.
    const int free = std::max(0, width() - (columns_ - 1) * kSpacing);
    const int base = free / columns_;
    const int extra = free % columns_;
    const int x = col * (base + kSpacing) + std::min(col, extra);
    const int w = std::max(1, base + (col < extra ? 1 : 0));
    return QRect(x, row * (cellHeight_ + kSpacing), w, cellHeight_);
}

void TickerInfoCardGrid::relayout()
{
    const QSize win = windowSize();
    // The columns depend on the window's width, so a window resize calls for a new layout even if
    // the grid's own width stays the same.
    columns_ = CoinViewRules::gridColumns(win.width());
    const double ratio = getAssetChildAspectRatio(win.height(), win.width());
    cellWidth_ = std::max(1, (width() - (columns_ - 1) * kSpacing) / columns_);
    // The ratio is width to height. At ratio 2 a cell 300 wide becomes 150 high, while one 160
    // wide would get 80 and is raised to the card's 106.
    cellHeight_ = std::max(TickerInfoCard::kHeight, static_cast<int>(std::lround(cellWidth_ / ratio)));
    for (int i = 0; i < cards_.size(); ++i)
        if (TickerInfoCard *card = cards_.at(i))
            card->setGeometry(cellRect(i));
    // Rounds up: 7 cards in 3 columns make (7 + 3 - 1) / 3 = 3 rows, which at 106 each take 3 *
    // 106 + 2 * 10 = 338 pixels.
    const int rows = (static_cast<int>(cards_.size()) + columns_ - 1) / columns_;
    const int height = failed_ ? noConnection_->sizeHint().height()
                               : rows * cellHeight_ + std::max(0, rows - 1) * kSpacing;
    setFixedHeight(std::max(height, 1));
}

QRect TickerInfoCardGrid::viewArea() const
{
    if (!isVisible())
        return {};
    // mapFrom() needs an ancestor of the grid, which the viewport and the window both are.
    QWidget *frame = scroll_ ? scroll_->viewport() : window();
    return QRect(mapFrom(frame, QPoint(0, 0)), frame->size()).intersected(rect());
}

std::pair<int, int> TickerInfoCardGrid::cellsMeeting(const QRect &area) const
{
    if (area.isEmpty() || cards_.isEmpty())
        return {0, -1};
    const int stride = cellHeight_ + kSpacing;
    // With a stride of 116 and 3 columns, an area from y 250 to 699 meets rows 2 to 6, so cells 6
    // to 20, cut off at the last card.
    const int firstRow = std::max(0, area.top() / stride);
    const int lastRow = area.bottom() / stride;
    const int first = firstRow * columns_;
    const int last = std::min(static_cast<int>(cards_.size()) - 1, (lastRow + 1) * columns_ - 1);
    return {first, last};
}

void TickerInfoCardGrid::buildCardsNearView()
{
    const QRect view = viewArea();
    if (view.isEmpty())
        return;
    const auto [first, last] = cellsMeeting(view);
    for (int i = first; i <= last; ++i)
        cardAt(i);
    const auto [nearFirst, nearLast] = cellsMeeting(view.adjusted(0, -view.height(), 0, view.height()).intersected(rect()));
    for (int i = nearFirst; i <= nearLast; ++i) {
        if (!cards_.at(i)) {
            // One queued pass is enough however many scroll steps come before it runs, as it reads
            // the view afresh.
            if (!nearBuildPosted_) {
                nearBuildPosted_ = true;
                QTimer::singleShot(0, this, &TickerInfoCardGrid::buildSomeCardsNearView);
            }
            break;
        }
    }
}

void TickerInfoCardGrid::buildSomeCardsNearView()
{
    nearBuildPosted_ = false;
    const QRect view = viewArea();
    if (view.isEmpty())
        return;
    const auto [first, last] = cellsMeeting(view.adjusted(0, -view.height(), 0, view.height()).intersected(rect()));
    int budget = kCardsBuiltPerPass;
    for (int i = first; i <= last; ++i) {
        if (cards_.at(i))
            continue;
        // Checked only when another card is missing, so no idle pass is queued: 12 missing cards
        // take passes of 6 and 6, 15 take 6, 6 and 3.
        if (budget == 0) {
            nearBuildPosted_ = true;
            QTimer::singleShot(0, this, &TickerInfoCardGrid::buildSomeCardsNearView);
            return;
        }
        cardAt(i);
        --budget;
    }
}

void TickerInfoCardGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
    buildCardsNearView();
}

void TickerInfoCardGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The grid may have been moved to another window while hidden, so the filter moves along with
    // it.
    if (window() != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        if (watchedWindow_ && watchedWindow_ != this)
            watchedWindow_->installEventFilter(this);
    }
    // The search for the nearest scroll area runs once; it is repeated on a later show only if
    // none was found or the area has been destroyed.
    if (!scroll_) {
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
                scroll_ = area;
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
                        &TickerInfoCardGrid::buildCardsNearView);
                break;
            }
        }
    }
    relayout();
    buildCardsNearView();
}

bool TickerInfoCardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedWindow_) {
        if (event->type() == QEvent::Resize)
            relayout();
        // Just before the window paints, when the layouts above the grid have settled: the cells that
        // came into view have their cards in that same frame.
        else if (event->type() == QEvent::UpdateRequest)
            buildCardsNearView();
    }
    return QWidget::eventFilter(watched, event);
}
