#include "ui/cards/asset_card_grid.h"

#include "core/debug_log.h"
#include "core/velmora_size.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/widgets/aspect_ratio_grid_layout.h"
#include "ui/cards/asset_card.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/position_notices.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_skeletonizer.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

int assetGridColumns(double width)
{
    if (width > 2400)
        return 5;
    if (width > 1300)
        return 4;
    if (width > 920)
        return 3;
    if (width > 640)
        return 2;
    return 1;
}

double getAssetChildAspectRatio(double height, double width)
{
    switch (assetGridColumns(width)) {
    case 1:
        return width >= 400 ? 3.9 : 3.0;
    case 3:
    case 4:
        return 3.0;
    default:
        break;
    }
    if (height > 1300)
        return 5.0;
    if (height > 1000)
        return 4.6;
    if (height > 900)
        return 3.6;
    if (height > 800)
        return 3.4;
    if (height > 781)
        return 3.2;
    return 2.1;
}

AssetCardGrid::AssetCardGrid(std::shared_ptr<MainState> state, ScreenServices services, Options options, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), options_(std::move(options))
{
    setObjectName(QStringLiteral("assetCardGrid"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    cardBox_ = new QWidget;
    grid_ = new AspectRatioGridLayout(cardBox_);
    cardBox_->installEventFilter(this);
    skeleton_ = new AppSkeletonizer(cardBox_, true, this);
    column->addWidget(skeleton_);
    help_ = new QLabel(this);
    help_->setObjectName(QStringLiteral("assetHelpCard"));
    help_->setCursor(Qt::PointingHandCursor);
    help_->setAlignment(Qt::AlignCenter);
    help_->installEventFilter(this);
    column->addWidget(help_);
    windowSize_ = QSize(1280, 800);
    update(LoadState::pending);
    // A shown position sold, deleted or changed from any page (a chart's card, a details page, a batch):
    // the page holding the grid loads the list again.
    PositionNotices::follow(
        this,
        [this](qint64 id) {
            return std::any_of(shown_.begin(), shown_.end(), [id](const Order &order) { return order.id == id; });
        },
        [this](qint64, PositionChange change) {
            if (change != PositionChange::Edited && options_.onRefresh)
                options_.onRefresh();
        });
}

bool AssetCardGrid::isShimmering() const
{
    return skeleton_->isOn();
}

int AssetCardGrid::columns() const
{
    return grid_->columns();
}

double AssetCardGrid::aspectRatio() const
{
    return grid_->aspectRatio();
}

bool AssetCardGrid::isSelected(const Order &order) const
{
    return options_.selection && options_.selection->contains(order);
}

void AssetCardGrid::update(LoadState state, const QList<Order> &orders)
{
    loadState_ = state;
    if (state != LoadState::pending)
        cardBox_->setEnabled(true);
    if (state == LoadState::done)
        rebuild(orders);
    else if (state == LoadState::failed || cards_.isEmpty())
        rebuild(Order::emptyList());
    // else: a newer load is pending; the previous cards stay as they are, under the shimmer
    skeleton_->setOn(state != LoadState::done);
    relayout();
}

void AssetCardGrid::showPlaceholders()
{
    loadState_ = LoadState::pending;
    rebuild(Order::emptyList());
    // Neither Tab nor Space reaches a placeholder until the new session's list is in.
    cardBox_->setEnabled(false);
    skeleton_->setOn(true);
    relayout();
}

void AssetCardGrid::rebuild(const QList<Order> &orders)
{
    // Same positions in the same order: only the texts and check marks change.
    bool same = orders.size() == shown_.size();
    for (int i = 0; same && i < orders.size(); ++i)
        same = orders.at(i).id == shown_.at(i).id && orders.at(i).id != -1;
    shown_ = orders;
    if (same && !cards_.isEmpty()) {
        for (int i = 0; i < cards_.size(); ++i)
            cards_.at(i)->update(orders.at(i), isSelected(orders.at(i)));
        return;
    }
    for (AssetCard *card : std::as_const(cards_)) {
        grid_->removeWidget(card);
        // Out of reach at once: until it is deleted a hidden card takes no focus and no key.
        card->hide();
        card->deleteLater();
    }
    cards_.clear();
    cardsChanged_ = true;
    for (const Order &order : orders) {
        AssetCard *card = getAssetCard(order);
        card->setParent(cardBox_);
        grid_->addWidget(card);
        cards_.append(card);
    }
    // The new cards are placed when the layout next runs; a paint before that asks for it at once.
    grid_->invalidate();
}

AssetCard *AssetCardGrid::getAssetCard(const Order &order)
{
    AssetCard::Callbacks callbacks;
    auto refresh = [this] {
        if (options_.onRefresh)
            options_.onRefresh();
    };
    callbacks.onDeleted = refresh;
    callbacks.onSold = refresh;
    callbacks.onTagged = refresh;
    callbacks.onSelected = [this, order](bool selected) {
        if (options_.selection) {
            if (selected) {
                if (!options_.selection->contains(order))
                    options_.selection->append(order);
            } else {
                options_.selection->removeAll(order);
            }
        }
        debugLog(QStringLiteral("User selected: ")
                 + (options_.selection ? QString::number(options_.selection->size()) : QStringLiteral("null")));
        if (options_.onSelectionChanged)
            options_.onSelectionChanged(order);
    };
    return new AssetCard(state_, services_, order, isSelected(order), true, std::move(callbacks), nullptr,
                         AssetCard::Content::onDemand);
}

void AssetCardGrid::setWindowSize(const QSize &size)
{
    windowSize_ = size;
    windowSizeFixed_ = true;
    relayout();
}

void AssetCardGrid::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Just before the window paints (layouts have settled by then: they run first), the cards that have
    // come near the view get their content, so it is drawn in that same frame.
    if (window() != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    if (!scroll_) {
        for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w)) {
                scroll_ = area;
                connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this, &AssetCardGrid::buildCardsNearView);
                break;
            }
        }
    }
    if (!windowSizeFixed_ && window()) {
        windowSize_ = window()->size();
        relayout();
    }
}

void AssetCardGrid::relayout()
{
    // Called on every redraw: it sets only what differs, so a redraw with nothing new does no layout or
    // style work.
    const int columns = assetGridColumns(windowSize_.width());
    const double ratio = getAssetChildAspectRatio(windowSize_.height(), windowSize_.width());
    const bool desktop = VelmoraSize::getFormFactor(QSizeF(windowSize_)) == ScreenType::Desktop;
    const int vertical = columns == 1 || !desktop ? 5 : 0;
    bool changed = false;
    if (grid_->columns() != columns) {
        grid_->setColumns(columns);
        changed = true;
    }
    if (grid_->aspectRatio() != ratio) {
        grid_->setAspectRatio(ratio);
        changed = true;
    }
    if (spacings_ != QSize(5, vertical)) {
        spacings_ = QSize(5, vertical);
        grid_->setSpacings(5, vertical);
        changed = true;
    }
    const QString helpText = QStringLiteral("<u>%1</u>").arg(PortfolioTexts::pick(QStringLiteral("Not sure what to buy?"),
                                                                                  QStringLiteral("Was soll ich kaufen?")));
    if (help_->text() != helpText)
        help_->setText(helpText);
    const QString helpStyle = QStringLiteral("color: %1; padding: 12px;").arg(ColorNotifier::shared().textColor().name());
    if (help_->styleSheet() != helpStyle)
        help_->setStyleSheet(helpStyle);
    const bool helpVisible = options_.showHelpCard && columns > 1;
    if (help_->isHidden() == helpVisible)
        help_->setVisible(helpVisible);
    const bool boxVisible = !shown_.isEmpty();
    if (cardBox_->isHidden() == boxVisible) {
        cardBox_->setVisible(boxVisible);
        boxFresh_ = boxVisible;
        changed = true;
    }
    if (changed || cardsChanged_) {
        cardsChanged_ = false;
        cardBox_->updateGeometry();
        updateGeometry();
    }
}

bool AssetCardGrid::placesSettled()
{
    // A paint can come before the layouts' turn. Cards just added still stand at a default place that
    // every view covers: place them now (their places depend on the box's width only). A box that has
    // just been shown may still have an old width: trust it once its parent has sized it, or once it
    // is as tall as its cards need.
    grid_->activate();
    if (boxFresh_ && cardBox_->height() >= grid_->heightForWidth(cardBox_->width()))
        boxFresh_ = false;
    return !boxFresh_;
}

QRect AssetCardGrid::viewArea() const
{
    QWidget *frame = scroll_ ? scroll_->viewport() : window();
    return QRect(cardBox_->mapFrom(frame, QPoint(0, 0)), frame->size());
}

void AssetCardGrid::buildCardsNearView()
{
    if (!cardBox_->isVisible() || cards_.isEmpty())
        return;
    if (!placesSettled())
        return; // the next paint, after the layouts, builds them
    // What is in view now, in this pass; what lies within a view's height of it a few cards per pass,
    // so that neither the first frame nor a scroll waits for cards nobody sees yet.
    const QRect view = viewArea();
    const QRect near = view.adjusted(0, -view.height(), 0, view.height());
    bool nearLeft = false;
    for (AssetCard *card : std::as_const(cards_)) {
        // A card not shown yet (the layout shows new cards on its next turn) has no place yet either.
        if (card->isBuilt() || card->isHidden())
            continue;
        if (card->geometry().intersects(view))
            card->ensureBuilt();
        else if (card->geometry().intersects(near))
            nearLeft = true;
    }
    if (nearLeft && !nearBuildPosted_) {
        nearBuildPosted_ = true;
        QTimer::singleShot(0, this, &AssetCardGrid::buildSomeCardsNearView);
    }
}

void AssetCardGrid::buildSomeCardsNearView()
{
    nearBuildPosted_ = false;
    if (!cardBox_->isVisible() || !placesSettled())
        return;
    const QRect view = viewArea();
    const QRect near = view.adjusted(0, -view.height(), 0, view.height());
    int budget = kCardsBuiltPerPass;
    for (AssetCard *card : std::as_const(cards_)) {
        if (card->isBuilt() || card->isHidden() || !card->geometry().intersects(near))
            continue;
        if (budget == 0) {
            nearBuildPosted_ = true;
            QTimer::singleShot(0, this, &AssetCardGrid::buildSomeCardsNearView);
            return;
        }
        card->ensureBuilt();
        --budget;
    }
}

bool AssetCardGrid::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::UpdateRequest)
        buildCardsNearView();
    if (watched == cardBox_ && event->type() == QEvent::Resize && cardBox_->isVisible())
        boxFresh_ = false;
    if (watched == help_ && event->type() == QEvent::MouseButtonRelease) {
        if (services_.navigator)
            runFor(this, services_.opens().openHelpfulLinks(services_, state_), [](const QVariant &) {});
        return true;
    }
    if (!windowSizeFixed_ && watched == watchedWindow_ && event->type() == QEvent::Resize) {
        windowSize_ = window()->size();
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}
