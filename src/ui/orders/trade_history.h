/*
 * Declares a page that moves from pending to either loaded or failed when its one request ends,
 * and lets callers read the phase, the records and the widgets built from them.
 */
#pragma once
// The trades the exchange has executed for the account, newest first, read once when the page opens.
#include "storage/app_prefs.h"
#include "ui/orders/open_orders_rules.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <memory>

class MainState;
class NoConnectionWidget;
class QLabel;
class QVBoxLayout;

class TradeHistory : public QWidget
{
    Q_OBJECT
public:
    enum class Phase { pending, loaded, failed };

    TradeHistory(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent = nullptr);

    Phase phase() const { return phase_; }
    const QList<OpenOrdersRules::Trade> &trades() const { return trades_; }
    // In the order of trades(); empty until the reply has arrived. Qt's parent widgets own the
    // cards, this list does not.
    QList<QWidget *> tradeCards() const { return cards_; }
    NoConnectionWidget *noConnection() const { return noConnection_; }

private:
    // Hides QWidget::show() by name: the version without arguments is reached through a QWidget
    // pointer.
    void show(Phase phase);
    QWidget *card(const OpenOrdersRules::Trade &trade);
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    AppPrefs prefs_;
    Phase phase_ = Phase::pending;
    QList<OpenOrdersRules::Trade> trades_;
    QWidget *info_ = nullptr;
    QLabel *infoIcon_ = nullptr;
    QVBoxLayout *list_ = nullptr;
    QList<QWidget *> cards_;
    NoConnectionWidget *noConnection_ = nullptr;
};
