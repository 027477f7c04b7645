#pragma once
// The available balance: the amount of the exchange's base currency in the user's account. The last
// reading is kept for 60 seconds in the user's cache and shown at once by every view within that time.
//
// Waits (all from the screen's delay source, none acting once the view is gone): the extended balance
// 1300 ms after the view appears, and a fresh reading 800 ms after a redraw that finds the cache stale.
// After a money action (UserOverview::figuresChanged) it reads the balance again at once.
// Each request asks the connector current when it starts; an answer that arrives after another exchange
// was chosen is dropped, so one exchange's balance never shows (or is cached) as another's.
#include "api/i_exchange_api.h"
#include "ui/cards/portfolio_amount.h"
#include "ui/kit/screen_services.h"

#include <QColor>
#include <QWidget>

#include <memory>
#include <optional>

class MainState;
class QLabel;

class AvailableBalanceWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kExtendedDelay{1300};
    static constexpr std::chrono::milliseconds kStaleReloadDelay{800};

    struct Options
    {
        int valuePx = 26;
        std::optional<QColor> valueColour; // the theme's text colour when absent
        Qt::Alignment alignment = Qt::AlignHCenter;
        QWidget *child = nullptr; // shown above the amount; the view takes it over
        bool labelOnTop = false;
        std::optional<QString> label;
    };

    AvailableBalanceWidget(std::shared_ptr<MainState> state, ScreenServices services, Options options,
                           QWidget *parent = nullptr);

    // The owner's redraw (exchange change, hide-balances toggle): with a stale cache, the balance is
    // read again 800 ms later.
    void update();
    void refresh();

    QLabel *amountLabel() const { return amount_; }

private:
    enum class Status { pending, failed, done };
    // What a failure shows: no connection, or that no key pair is set up.
    PortfolioAmount::Shown failure_ = PortfolioAmount::Shown::noConnection;
    void request();
    // fromRedraw: the reading after a redraw, which is cached whatever it is, with the balance map.
    void read(bool fromRedraw);

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    Options options_;
    Status status_ = Status::pending;
    bool reloadWaiting_ = false;
    double amount_value_ = 0.0;
    quint64 readingSession_ = 0; // the session amount_value_ was read for
    quint64 askedSession_ = 0;   // the session of the newest reading asked
    quint64 generation_ = 0;
    QLabel *label_ = nullptr;
    QLabel *amount_ = nullptr;
};
