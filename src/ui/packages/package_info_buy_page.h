#pragma once
// What a package buys, coin by coin, and the slide that buys it: each coin in the package's order on
// the current connector, one after another, when the package is made for that exchange and currency.
// Success returns to the main window; a refusal stays on the page with what was bought and what failed,
// and a further slide buys only the coins not bought yet (remembered for the session, so reopening the
// package does not buy them again). An order the exchange did not answer locks the slide: the user
// checks the open orders before starting again.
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
    // An order went unanswered: the slide stays locked on this page.
    bool isLocked() const { return locked_; }

    // The slide's run; answers whether the package was bought completely.
    QCoro::Task<bool> submit();

private:
    void refresh();
    void applyColours();

    TickerInfoPackage package_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QString boughtKey_;
    bool buying_ = false;
    bool locked_ = false;
    QPushButton *back_ = nullptr;
    QWidget *card_ = nullptr;
    QLabel *status_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
};
