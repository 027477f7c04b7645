#pragma once
// What a package buys, coin by coin, and the slide that buys it: each coin in the package's order on
// the current connector, one after another. Success closes every screen above the main window; a
// failure stays on the page with what was bought and what failed, and a further slide continues at the
// failed coin.
#include "model/ticker_info_package.h"
#include "ui/packages/package_rules.h"
#include "ui/shell/screen_services.h"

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
    // The next run's first coin (after a failure: the failed one).
    qsizetype resumeAt() const { return resumeAt_; }

    // The slide's run; answers whether the package was bought completely.
    QCoro::Task<bool> submit();

private:
    void refresh();
    void applyColours();

    TickerInfoPackage package_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    bool buying_ = false;
    qsizetype resumeAt_ = 0;
    QStringList boughtSoFar_;
    QPushButton *back_ = nullptr;
    QWidget *card_ = nullptr;
    QLabel *status_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
};
