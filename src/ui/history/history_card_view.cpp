/*
 * Shows the rows of a model as a grid of equal cards, as tall as its content, so that a scroll
 * area around it does the scrolling. Changes of columns, ratio, spacings or rows end in
 * contentChanged(), which asks the layout for a new height and repaints. cellWidth() and
 * cellHeight() feed the height, the card rectangles and the hit test, so these agree. While
 * loading, paintEvent() draws moving placeholder shapes; otherwise the delegate paints the cards
 * with their hover and focus state.
 */
#include "ui/history/history_card_view.h"

#include "ui/history/history_card_delegate.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/coin_logo_cache.h"

#include <QFocusEvent>
#include <QHoverEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

namespace {
constexpr QRgb kHighlightDark = 0xFF0F172A;
constexpr QRgb kHighlightStandard = 0xFFFFFFFF;
} // namespace

HistoryCardView::HistoryCardView(QWidget *parent)
    : QAbstractItemView(parent), delegate_(new HistoryCardDelegate(this)), shimmer_(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("historyList"));
    setItemDelegate(delegate_);
    setFrameShape(QFrame::NoFrame);
    // The view must not scroll itself: cellRect() and indexAt() apply no scroll offset, so cards
    // would be painted and hit in the wrong place.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Reached with Tab; the arrow keys move between the cards and Enter opens one.
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    // viewportEvent() depends on the hover events this turns on.
    viewport()->setAttribute(Qt::WA_Hover);
    viewport()->setCursor(Qt::PointingHandCursor);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    // The page's background shows between the cards.
    setStyleSheet(QStringLiteral("HistoryCardView, HistoryCardView > QWidget { background: transparent; border: none; }"));
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag a layout would not ask heightForWidth() and would go by the size hint.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);

    shimmer_->setStartValue(0.0);
    shimmer_->setEndValue(1.0);
    shimmer_->setDuration(kShimmerPeriodMs);
    shimmer_->setLoopCount(-1);
    connect(shimmer_, &QVariantAnimation::valueChanged, viewport(), qOverload<>(&QWidget::update));
    connect(&CoinLogoCache::shared(), &CoinLogoCache::ready, viewport(), qOverload<>(&QWidget::update));
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, viewport(), qOverload<>(&QWidget::update));
}

void HistoryCardView::setModel(QAbstractItemModel *model)
{
    // Comes first so that model() already returns the new model when contentChanged() reads it.
    QAbstractItemView::setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &HistoryCardView::contentChanged);
    connect(model, &QAbstractItemModel::rowsInserted, this, &HistoryCardView::contentChanged);
    connect(model, &QAbstractItemModel::rowsRemoved, this, &HistoryCardView::contentChanged);
    connect(model, &QAbstractItemModel::layoutChanged, this, &HistoryCardView::contentChanged);
    contentChanged();
}

// updateGeometry() makes the layout ask for the height again, which depends on the row count and
// the grid settings. The setters may call this before a model is set, hence the null check.
void HistoryCardView::contentChanged()
{
    updateGeometry();
    viewport()->update();
    // A reload while the list has the focus keeps a card to start from.
    if (hasFocus() && !currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
}

void HistoryCardView::setColumns(int columns)
{
    // columns_ is a divisor in the size and position code, so it must not reach 0.
    columns = std::max(1, columns);
    if (columns == columns_)
        return;
    columns_ = columns;
    contentChanged();
}

void HistoryCardView::setAspectRatio(double ratio)
{
    // Width divided by height; zero, a negative value or NaN becomes 1.0, a square card.
    ratio = ratio > 0 ? ratio : 1.0;
    if (ratio == ratio_)
        return;
    ratio_ = ratio;
    contentChanged();
}

void HistoryCardView::setSpacings(int horizontal, int vertical)
{
    if (horizontal == hSpacing_ && vertical == vSpacing_)
        return;
    hSpacing_ = horizontal;
    vSpacing_ = vertical;
    contentChanged();
}

// Leaves the geometry alone: placeholders fill the cells of the model's rows, so an empty model
// shows none while loading.
void HistoryCardView::setLoading(bool loading)
{
    if (loading == loading_)
        return;
    loading_ = loading;
    updateAnimation();
    viewport()->update();
}

bool HistoryCardView::isShimmering() const
{
    return shimmer_->state() == QAbstractAnimation::Running;
}

// Loading, showing and hiding all lead here, so their order does not matter. Starting a running
// animation has no effect, so the highlight does not jump back.
void HistoryCardView::updateAnimation()
{
    // The highlight moves only while someone can see it.
    if (loading_ && isVisible())
        shimmer_->start();
    else
        shimmer_->stop();
}

void HistoryCardView::showEvent(QShowEvent *event)
{
    QAbstractItemView::showEvent(event);
    updateAnimation();
}

void HistoryCardView::hideEvent(QHideEvent *event)
{
    QAbstractItemView::hideEvent(event);
    updateAnimation();
}

void HistoryCardView::resizeEvent(QResizeEvent *event)
{
    QAbstractItemView::resizeEvent(event);
    viewport()->update();
}

// Spacing lies between columns, not at the outer edges: 1000 px with 3 columns and 10 px spacing
// give (1000 - 20) / 3 = 326, and 2 px stay free at the right. The floor of 1 avoids an empty
// cell.
int HistoryCardView::cellWidth(int width) const
{
    return std::max(1, (width - hSpacing_ * (columns_ - 1)) / columns_);
}

int HistoryCardView::cellHeight(int width) const
{
    return std::max(1, int(std::lround(cellWidth(width) / ratio_)));
}

// Rounds the row count up: 7 cards in 3 columns make (7 + 2) / 3 = 3 rows, and cells 163 high with
// 10 px spacing give 3 * 163 + 2 * 10 = 509. With no rows the formula would go negative, hence the
// early return.
int HistoryCardView::heightForWidth(int width) const
{
    const int count = model() ? model()->rowCount() : 0;
    const int rows = (count + columns_ - 1) / columns_;
    if (rows == 0)
        return 0;
    return rows * cellHeight(width) + (rows - 1) * vSpacing_;
}

QSize HistoryCardView::sizeHint() const
{
    const int width = this->width() > 0 ? this->width() : 400 * columns_;
    return {width, heightForWidth(width)};
}

QSize HistoryCardView::minimumSizeHint() const
{
    return {columns_ * 120, 0};
}

// Fills row by row: with 3 columns, 326 by 163 cells and 10 px spacing, entry 4 starts at 336,
// 173. The view's width equals the viewport's because frame and scroll bars are off.
QRect HistoryCardView::cellRect(int row) const
{
    const int width = this->width();
    const int w = cellWidth(width);
    const int h = cellHeight(width);
    return {(row % columns_) * (w + hSpacing_), (row / columns_) * (h + vSpacing_), w, h};
}

QRect HistoryCardView::visualRect(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != model())
        return {};
    return cellRect(index.row());
}

// The reverse of cellRect(). With the same sizes, the point 340, 180 lies 4 and 7 px inside column
// 1 of row 1, so it is entry 4; x = 330 is past the 326 px of column 0 and hits the gap.
QModelIndex HistoryCardView::indexAt(const QPoint &point) const
{
    // Integer division truncates towards zero, so -5 would otherwise count as column 0.
    if (!model() || point.x() < 0 || point.y() < 0)
        return {};
    const int width = this->width();
    const int w = cellWidth(width);
    const int h = cellHeight(width);
    const int column = point.x() / (w + hSpacing_);
    const int row = point.y() / (h + vSpacing_);
    if (column >= columns_ || point.x() - column * (w + hSpacing_) >= w || point.y() - row * (h + vSpacing_) >= h)
        return {};
    const int index = row * columns_ + column;
    if (index >= model()->rowCount())
        return {};
    return model()->index(index, 0);
}

void HistoryCardView::scrollTo(const QModelIndex &index, ScrollHint)
{
    // The page around the list scrolls, not the list: the page brings the card into sight.
    if (!index.isValid())
        return;
    for (QWidget *up = parentWidget(); up; up = up->parentWidget()) {
        auto *area = qobject_cast<QScrollArea *>(up);
        if (!area || !area->widget())
            continue;
        const QRect cell = visualRect(index);
        // The margins are half the card plus 8 px, so the scroll area aims to show the whole card,
        // not just its centre.
        const QPoint centre = viewport()->mapTo(area->widget(), cell.center());
        area->ensureVisible(centre.x(), centre.y(), cell.width() / 2 + 8, cell.height() / 2 + 8);
        return;
    }
}

// Returns where a navigation key leads; the base class makes that card current. Left and Right run
// on across row ends.
QModelIndex HistoryCardView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = model() ? model()->rowCount() : 0;
    if (count == 0)
        return {};
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return model()->index(0, 0);
    const int row = current.row();
    // A page is what fits the window, at least one row of cards.
    const int visibleRows = std::max(1, (window() ? window()->height() : height()) / std::max(1, cellHeight(width()) + vSpacing_));
    int target = row;
    switch (cursorAction) {
    case MoveLeft:
    case MovePrevious:
        target = row - 1;
        break;
    case MoveRight:
    case MoveNext:
        target = row + 1;
        break;
    case MoveUp:
        target = row - columns_;
        break;
    case MoveDown:
        // With 8 cards in 3 columns, entry 5 gives 8, past the end, but its row 1 is above the
        // last row 2, so it becomes 7. From 7 the target 10 is undone below and the card stays.
        target = row + columns_;
        // Down from above a shorter last row, past its end: its last card.
        if (target >= count && row / columns_ < (count - 1) / columns_)
            target = count - 1;
        break;
    // With 3 columns and 2 rows to a page, entry 4 gives -2, which becomes 4 % 3 = 1 below, the
    // top card of its column.
    case MovePageUp:
        target = row - visibleRows * columns_;
        break;
    case MovePageDown:
        target = row + visibleRows * columns_;
        break;
    case MoveHome:
        target = 0;
        break;
    case MoveEnd:
        target = count - 1;
        break;
    }
    // A target outside the list keeps the current card, except that Page Up stops in the top row
    // and Page Down on the last card.
    if (target < 0)
        target = cursorAction == MovePageUp ? row % columns_ : row;
    if (target >= count)
        target = cursorAction == MovePageDown ? count - 1 : row;
    return model()->index(target, 0);
}

// With a current card, the opening keys end here; other keys go to the base class, which calls
// moveCursor() for the arrows.
void HistoryCardView::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Enter:
    case Qt::Key_Return:
    case Qt::Key_Space:
        if (currentIndex().isValid()) {
            emit openRequested(currentIndex());
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QAbstractItemView::keyPressEvent(event);
}

void HistoryCardView::focusInEvent(QFocusEvent *event)
{
    QAbstractItemView::focusInEvent(event);
    // Tabbing in lands on the first card, so the arrow keys have a place to start from.
    if (!currentIndex().isValid() && model() && model()->rowCount() > 0)
        setCurrentIndex(model()->index(0, 0));
    if (currentIndex().isValid())
        viewport()->update(visualRect(currentIndex()));
}

void HistoryCardView::focusOutEvent(QFocusEvent *event)
{
    QAbstractItemView::focusOutEvent(event);
    // The card stays current without the focus; the repaint takes its ring away.
    if (currentIndex().isValid())
        viewport()->update(visualRect(currentIndex()));
}

void HistoryCardView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QAbstractItemView::currentChanged(current, previous);
    if (previous.isValid())
        viewport()->update(visualRect(previous));
    if (current.isValid())
        viewport()->update(visualRect(current));
}

bool HistoryCardView::viewportEvent(QEvent *event)
{
    // Only the card under the pointer and the one it left repaint.
    switch (event->type()) {
    case QEvent::HoverMove:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave: {
        // Between cards indexAt() returns an invalid index, so a gap clears the hover just as
        // leaving the viewport does.
        const QModelIndex now = event->type() == QEvent::HoverLeave
                                    ? QModelIndex()
                                    : indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        if (now != hovered_) {
            if (hovered_.isValid())
                viewport()->update(visualRect(hovered_));
            hovered_ = now;
            if (hovered_.isValid())
                viewport()->update(visualRect(hovered_));
        }
        return true;
    }
    default:
        return QAbstractItemView::viewportEvent(event);
    }
}

void HistoryCardView::paintEvent(QPaintEvent *event)
{
    if (!model())
        return;
    const int count = model()->rowCount();
    if (count == 0)
        return;
    QPainter p(viewport());
    const QRect exposed = event->rect();
    const int width = this->width();
    const int rowHeight = cellHeight(width) + vSpacing_;
    // Limits the work to rows touching the exposed area: with rows 173 px apart, y 200 to 400
    // gives rows 1 to 2. The last row is capped at the last one that has cards.
    const int firstRow = std::max(0, exposed.top() / rowHeight);
    const int lastRow = std::min((count - 1) / columns_, exposed.bottom() / rowHeight);

    if (loading_) {
        const ColorNotifier &colors = ColorNotifier::shared();
        p.fillRect(exposed, colors.background());
        // The highlight: a band sweeping from the start edge to the end edge, tilted slightly.
        const qreal t = shimmer_->currentValue().toReal();
        const qreal span = std::max(1, width);
        // For a width of 1000, x runs from -1000 to 2000, so the band, as wide as the view, starts
        // left of it and ends right of it. The cards share this gradient, which makes one
        // highlight cross the whole list.
        const qreal x = -span + t * 3 * span;
        QLinearGradient gradient(QPointF(x, 0), QPointF(x + span, viewport()->height() * 0.3));
        gradient.setColorAt(0.0, colors.textColorGrey());
        gradient.setColorAt(0.5, QColor::fromRgba(colors.isDark() ? kHighlightDark : kHighlightStandard));
        gradient.setColorAt(1.0, colors.textColorGrey());
        const QBrush bones(gradient);
        for (int row = firstRow; row <= lastRow; ++row)
            for (int column = 0; column < columns_ && row * columns_ + column < count; ++column) {
                const QRect cell = cellRect(row * columns_ + column);
                if (cell.intersects(exposed))
                    delegate_->paintBones(&p, cell, bones);
            }
        return;
    }

    QStyleOptionViewItem option;
    initViewItemOption(&option);
    for (int row = firstRow; row <= lastRow; ++row)
        for (int column = 0; column < columns_ && row * columns_ + column < count; ++column) {
            const QModelIndex index = model()->index(row * columns_ + column, 0);
            option.rect = cellRect(index.row());
            if (!option.rect.intersects(exposed))
                continue;
            // The option is reused, so the state starts anew for each card; otherwise a hover or
            // focus flag would carry over to the next.
            option.state = QStyle::State_Enabled;
            if (index == hovered_)
                option.state |= QStyle::State_MouseOver;
            if (hasFocus() && index == currentIndex())
                option.state |= QStyle::State_HasFocus;
            delegate_->paint(&p, option, index);
        }
}
