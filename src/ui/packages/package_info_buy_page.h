#pragma once
// What a package buys, coin by coin, and the slide that buys it: each coin in the package's order on
// the current connector, one after another, when the package is made for that exchange and currency.
// Success returns to the main window; a refusal stays on the page with what was bought and what failed,
// and a further slide buys only the coins not bought yet (remembered for the session, so reopening the
// package does not buy them again). An order the exchange did not answer locks the slide of every page
// of that package, this one and any opened later in the session: the user checks the open orders and
// says whether the coin was bought ("It was bought" counts it, "It was not bought" buys it with the
// rest on the next slide) before the package can be bought again.
#include "model/ticker_info_package.h"
#include "ui/packages/package_rules.h"
#include "ui/kit/screen_services.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>

class MainState;
class QLabel;
class QPushButton;
class SubmitSliderButton;

class PackageInfoBuyPage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCardWidth = 300;

    PackageInfoBuyPage(TickerInfoPackage package, std::shared_ptr<MainState> mainState, ScreenServices services,
                       QWidget *parent = nullptr);

    bool isBuying() const { return buying_; }
    QPushButton *backButton() const { return back_; }
    SubmitSliderButton *slider() const { return slider_; }
    QLabel *statusLabel() const { return status_; }
    // The coins of this package bought in this session (their coin keys).
    QSet<QString> boughtCoins() const;
    // An order of this package went unanswered and the user has not said yet whether it was bought.
    bool isLocked() const { return locked_; }
    QPushButton *checkedBoughtButton() const { return checkedBought_; }
    QPushButton *checkedNotBoughtButton() const { return checkedNotBought_; }

    // The slide's run; answers whether the package was bought completely.
    QCoro::Task<bool> submit();

private:
    void refresh();
    void applyColours();
    // The user checked the unanswered order: bought or not.
    void settle(bool bought);
    // The name of the coin whose order went unanswered, if one did.
    QString unansweredCoin() const;

    TickerInfoPackage package_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QString boughtKey_;
    bool buying_ = false;
    bool locked_ = false;
    QPushButton *back_ = nullptr;
    QWidget *card_ = nullptr;
    QLabel *status_ = nullptr;
    QWidget *checkRow_ = nullptr;
    QPushButton *checkedBought_ = nullptr;
    QPushButton *checkedNotBought_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
};
