#pragma once
// The market list of the Trade tab: a grid of ticker cards whose column count and cell shape follow
// the window. Placeholder cards under the loading highlight stand in until the list arrives; a failed
// list shows the no-connection notice alone. Takes the height of its rows (the tab scrolls as a whole).
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <functional>
#include <memory>

class AppSkeletonizer;
class MainState;
class NoConnectionWidget;
class QGridLayout;
class TickerInfoCard;

class TickerInfoCardGrid : public QWidget
{
    Q_OBJECT
public:
    TickerInfoCardGrid(std::shared_ptr<MainState> mainState, ScreenServices services,
                       QCoro::Task<QList<TickerInfo>> tickers, std::function<void()> onFavoritesChanged,
                       std::function<void()> onBought, QWidget *parent = nullptr);

    // The owner's reload: a new list replaces the old one; an answer of an older list is dropped.
    void setTickers(QCoro::Task<QList<TickerInfo>> tickers);

    static double getAssetChildAspectRatio(double windowHeight, double windowWidth);

    bool isLoading() const { return loading_; }
    bool failed() const { return failed_; }
    int columns() const { return columns_; }
    QList<TickerInfoCard *> cards() const { return cards_; }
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

    std::shared_ptr<MainState> mainState_;
    ScreenServices services_;
    std::function<void()> onFavoritesChanged_;
    std::function<void()> onBought_;
    QList<TickerInfo> tickers_;
    bool loading_ = true;
    bool failed_ = false;
    quint64 generation_ = 0;
    int columns_ = 0;
    QWidget *gridHost_;
    QGridLayout *grid_;
    AppSkeletonizer *skeleton_;
    NoConnectionWidget *noConnection_;
    QList<TickerInfoCard *> cards_;
    QPointer<QWidget> watchedWindow_;
};
