#pragma once
// The exchange trade picker: the trades the account executed for one asset, straight from the
// exchange, paged in by TradePicker. A clicked trade goes to the owner (the form that adds a held
// asset takes its date and price). Exchanges without a trade history show the not-implemented notice.
#include "model/closed_trade.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <functional>
#include <memory>

class AppSkeletonizer;
class MainState;
class NotImplementedWidget;
class QLabel;
class QVBoxLayout;
class TradePicker;

class ExchangeOrderHistory : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPlaceholderCards = 3;

    // delay: the picker's waits; empty uses real timers. The paging starts at once.
    ExchangeOrderHistory(std::shared_ptr<MainState> mainState, QString pairPrefix,
                         std::function<void(const ClosedTrade &)> onTap, Delay delay = {}, QWidget *parent = nullptr);

    TradePicker *picker() const { return picker_; }
    AppSkeletonizer *placeholder() const { return placeholder_; }
    // "No trades found": shown once the paging ended without a trade.
    QLabel *emptyLabel() const { return empty_; }

private:
    void rebuild();

    std::shared_ptr<MainState> state_;
    std::function<void(const ClosedTrade &)> onTap_;
    TradePicker *picker_;
    QLabel *heading_ = nullptr;
    AppSkeletonizer *placeholder_ = nullptr;
    QWidget *list_ = nullptr;
    QVBoxLayout *listLayout_ = nullptr;
    NotImplementedWidget *notImplemented_ = nullptr;
    QLabel *empty_ = nullptr;
    int shownTrades_ = 0;
};
