#pragma once
// The market list of the Trade tab: a grid of ticker cards whose column count and cell shape follow
// the window. Placeholder cards under the loading highlight stand in until the list arrives; a failed
// list shows the no-connection notice alone. Takes the height of its rows (the tab scrolls as a whole).
//
// The list runs to hundreds of coins, most of them far below the view. Every ticker has its cell, but
// its card is made only when the cell comes near the visible area: those in view at once (before the
// window paints, when the list scrolls or the window is resized), those within a view's height above
// or below a few per pass of the event loop. A card once made stays until the list is replaced. A star
// changed on the buy screen repaints that card; nothing is made again.
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>
#include <memory>

class AppSkeletonizer;
class MainState;
class NoConnectionWidget;
class QAbstractScrollArea;
class TickerInfoCard;

class TickerInfoCardGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kSpacing = 10;
    static constexpr int kCardsBuiltPerPass = 6;

    TickerInfoCardGrid(std::shared_ptr<MainState> mainState, ScreenServices services,
                       QCoro::Task<QList<TickerInfo>> tickers, std::function<void()> onFavoritesChanged,
                       std::function<void()> onBought, QWidget *parent = nullptr);

    // The owner's reload: a new list replaces the old one; an answer of an older list is dropped.
    void setTickers(QCoro::Task<QList<TickerInfo>> tickers);
    // The user's favourites changed: the cards made so far read their star again (the others read it
    // when they are made).
    void refreshStars();

    static double getAssetChildAspectRatio(double windowHeight, double windowWidth);

    bool isLoading() const { return loading_; }
    bool failed() const { return failed_; }
    int columns() const { return columns_; }
    // The tickers shown (the placeholders while loading), one cell each.
    int count() const { return static_cast<int>(tickers_.size()); }
    // The card of cell `index`, made now if it was not yet.
    TickerInfoCard *cardAt(int index);
    // Every card, each made now if it was not yet.
    QList<TickerInfoCard *> cards();
    // The cards made so far, in list order.
    QList<TickerInfoCard *> builtCards() const;
    // Where cell `index` lies in the grid.
    QRect cellRect(int index) const;
    NoConnectionWidget *noConnection() const { return noConnection_; }
    AppSkeletonizer *skeleton() const { return skeleton_; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void relayout();
    QSize windowSize() const;
    // Cells in view get their cards at once; those within a view's height of it over the next passes.
    void buildCardsNearView();
    void buildSomeCardsNearView();
    // The visible part of the grid, in the grid's coordinates (empty while hidden).
    QRect viewArea() const;
    // The first and last cell index whose rows meet `area`; first > last when none.
    std::pair<int, int> cellsMeeting(const QRect &area) const;

    std::shared_ptr<MainState> mainState_;
    ScreenServices services_;
    std::function<void()> onFavoritesChanged_;
    std::function<void()> onBought_;
    QList<TickerInfo> tickers_;
    bool loading_ = true;
    bool failed_ = false;
    quint64 generation_ = 0;
    int columns_ = 1;
    int cellWidth_ = 1;
    int cellHeight_ = 106;
    bool nearBuildPosted_ = false;
    QWidget *gridHost_;
    AppSkeletonizer *skeleton_;
    NoConnectionWidget *noConnection_;
    // Cell index -> its card, null until made.
    QVector<TickerInfoCard *> cards_;
    QPointer<QWidget> watchedWindow_;
    QPointer<QAbstractScrollArea> scroll_;
};
