#pragma once
// The exchange's orders that are not filled yet, one card each with a cancel button, above a summary.
// Opened from the Trade tab (everything listed) and from the sell screen (filtered to the position's
// asset, with its live price and balance). The screen owns every cancel, by order id: rebuilding the
// cards (a filter edit, a reload) neither loses a cancel's outcome nor lets a second one start.
#include "model/balance_object.h"
#include "model/open_kraken_order.h"
#include "model/ticker_info.h"
#include "storage/app_prefs.h"
#include "ui/kit/screen_services.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class IExchangeAPI;
class MainState;
class Navigator;
class NoConnectionWidget;
class OpenOrderSummaryCard;
class OpenKrakenOrderCard;
class QVBoxLayout;
class StyledTextField;

class OpenOrders : public QWidget
{
    Q_OBJECT
public:
    struct Params
    {
        QString filterText;
        std::optional<TickerInfo> ticker;
        std::optional<BalanceObject> balance;
        std::shared_ptr<MainState> mainState;
    };

    OpenOrders(Params params, ScreenServices services, QWidget *parent = nullptr);

    // Fetches the orders again; the answer replaces the whole list.
    void load();

    bool isLoading() const { return loading_; }
    bool loadFailed() const { return failed_; }
    const QList<OpenKrakenOrder> &orders() const { return orders_; }
    // What the list shows now: the filtered orders, or the placeholders while loading.
    QList<OpenKrakenOrder> shownOrders() const;
    QList<OpenKrakenOrderCard *> cards() const { return cards_; }
    StyledTextField *filterField() const { return filter_; }
    // Orders with a cancel running, or whose cancel the exchange left unanswered.
    bool isCancelling(const QString &orderId) const
    {
        return cancelling_.contains(orderId) || unconfirmed_.contains(orderId);
    }

    // Asks the exchange to cancel the order, once: a second request for an order whose cancel runs (or
    // went unanswered) is not sent.
    void cancel(const OpenKrakenOrder &order);
    OpenOrderSummaryCard *summary() const { return summary_; }
    NoConnectionWidget *noConnection() const { return noConnection_; }

private:
    void refresh();
    void applyColours();
    static QCoro::Task<void> runCancel(QPointer<OpenOrders> screen, std::shared_ptr<MainState> state,
                                       std::shared_ptr<IExchangeAPI> connector, AppPrefs prefs,
                                       QPointer<Navigator> navigator, QString orderId);

    Params params_;
    ScreenServices services_;
    std::shared_ptr<IExchangeAPI> connector_;
    AppPrefs prefs_;
    bool loading_ = true;
    bool failed_ = false;
    quint64 generation_ = 0;
    QList<OpenKrakenOrder> orders_;
    QSet<QString> cancelling_;  // a cancel request is out
    QSet<QString> unconfirmed_; // a cancel request went unanswered: no second one from this screen
    StyledTextField *filter_ = nullptr;
    QWidget *info_ = nullptr;
    QVBoxLayout *cardsColumn_ = nullptr;
    QList<OpenKrakenOrderCard *> cards_;
    NoConnectionWidget *noConnection_ = nullptr;
    OpenOrderSummaryCard *summary_ = nullptr;
};
