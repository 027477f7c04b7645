#pragma once
// The positions of a load as asset cards in one to five columns. While no list has arrived (or the
// load failed) it shows placeholder cards under the loading shimmer; while a newer load is pending,
// the previous cards stay under the shimmer. Selection changes and the cards' "changed" results go up
// to the page that holds the grid.
//
// Every position has its card, but a card's content is built only when it comes near the visible area
// (within the view's height above or below it): before the window paints and when the list scrolls,
// the grid builds the cards that have come that near. A list of hundreds then opens as fast as the
// dozen cards it shows.
#include "model/order.h"
#include "ui/kit/screen_services.h"

#include <QList>
#include <QPointer>
#include <QSize>
#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class AssetCard;
class AspectRatioGridLayout;
class AppSkeletonizer;
class QLabel;
class QAbstractScrollArea;

// Columns of the asset grid for a window this wide.
int assetGridColumns(double width);
// Width-to-height ratio of one asset grid cell for a window of this height and width.
double getAssetChildAspectRatio(double height, double width);

class AssetCardGrid : public QWidget
{
    Q_OBJECT
public:
    struct Options
    {
        // Owned by the page; the grid adds and removes positions in the order the user selects them.
        // Null: a grid without selection (a long press still marks that one card).
        QList<Order> *selection = nullptr;
        std::function<void()> onRefresh;
        std::function<void(const Order &)> onSelectionChanged;
        bool showHelpCard = false;
    };

    enum class LoadState { pending, done, failed };

    AssetCardGrid(std::shared_ptr<MainState> state, ScreenServices services, Options options, QWidget *parent = nullptr);

    // The page's redraw: the load's state and, when done, its list. Cards are kept and updated where the
    // positions are unchanged, so a redraw does not flicker.
    void update(LoadState state, const QList<Order> &orders = {});
    // The cards shown are of another session (exchange): placeholders in their place at once, under
    // the shimmer, until the page's next update. Nothing of the old cards stays reachable.
    void showPlaceholders();
    // The window size decides columns and cell shape; the grid follows its window by itself, tests set it.
    void setWindowSize(const QSize &size);

    QList<AssetCard *> cards() const { return cards_; }
    bool isShimmering() const;
    int columns() const;
    double aspectRatio() const;
    QLabel *helpCard() const { return help_; }

    AssetCard *getAssetCard(const Order &order);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild(const QList<Order> &orders);
    // Builds the content of the cards in view at once, and of those within a view's height of it soon
    // after, kCardsBuiltPerPass per event-loop pass.
    void buildCardsNearView();
    void buildSomeCardsNearView();
    QRect viewArea() const;
    bool placesSettled();
    bool boxFresh_ = true; // shown since its parent last sized it
    static constexpr int kCardsBuiltPerPass = 4;
    bool nearBuildPosted_ = false;
    void relayout();
    bool isSelected(const Order &order) const;

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    Options options_;
    LoadState loadState_ = LoadState::pending;
    QList<Order> shown_;
    QList<AssetCard *> cards_;
    QWidget *cardBox_ = nullptr;
    QAbstractScrollArea *scroll_ = nullptr;
    QPointer<QWidget> watchedWindow_;
    AspectRatioGridLayout *grid_ = nullptr;
    AppSkeletonizer *skeleton_ = nullptr;
    QLabel *help_ = nullptr;
    QSize windowSize_;
    bool windowSizeFixed_ = false;
    QSize spacings_;
    bool cardsChanged_ = true;
};
