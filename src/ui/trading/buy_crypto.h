#pragma once
// Buys one asset on the current exchange at market or with a limit price. The amount is entered in
// the asset or in fiat (or picked as a share of the available balance); the slide-to-confirm control
// submits only while BuyCheck passes. A market buy that completed closes the page with
// NavigationAction::boughtSuccessfully; a placed limit order returns to the main window. A refused
// order shows the exchange's reason and leaves the input in place. An order the exchange did not
// confirm (sent, no answer) says so and where to check, and keeps the slide locked on this page.
//
// While an order runs, Back and the app-bar pushes of the page are disabled; the order runs to its end
// whatever the user does, and its outcome reaches the main window's snackbar if the page is gone.
#include "core/money_format.h"
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"
#include "ui/trading/order_checks.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class AnzahlTextField;
class AppSkeletonizer;
class CryptoAmountObject;
class MainState;
class OrderSummaryCard;
class PriceChangeEvent;
class PercentageButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SubmitSliderButton;

class BuyCrypto : public QWidget
{
    Q_OBJECT
public:
    BuyCrypto(std::optional<TickerInfo> tickerInfo, std::shared_ptr<MainState> mainState, ScreenServices services,
              QWidget *parent = nullptr);

    // The check's inputs as the screen holds them now.
    BuyCheck::Input checkInput() const;
    void checkSubmitIsDisabled();
    void onPercentage(double percentage);
    void setOrderType(const QString &type);
    void onToggleFavorite();
    // The back control: "addedFavorite" once a favourite request completed here.
    void leave();
    QCoro::Task<bool> submit();
    // Whether a favourite request completed here (what leave() reports).
    bool favoriteChanged() const { return favoriteChanged_; }

    const QString &orderType() const { return orderType_; }
    bool submitDisabled() const { return submitDisabled_; }
    const QString &errorText() const { return errorText_; }
    std::optional<double> availableBalance() const { return available_; }
    // An order is out and has not answered yet.
    bool ordering() const { return ordering_; }
    // The last order's outcome is unknown: the slide stays locked until the page is opened again.
    bool outcomeUnknown() const { return outcomeUnknown_; }
    bool starred() const { return starred_; }
    AnzahlTextField *amountField() const { return amountField_; }
    QLineEdit *limitField() const { return limit_; }
    // The decimals a limit price of the pair may have.
    int priceDecimals() const;
    PercentageButtonGroup *percentages() const { return percentages_; }
    SubmitSliderButton *slider() const { return slider_; }
    QToolButton *starButton() const { return star_; }

private:
    void onAmountChanged(const CryptoAmountObject &change);
    // A live quote: the price of a ticker that came without one.
    void onLivePrice(const PriceChangeEvent &event);
    double limitPrice() const;
    // The decimals of a quantity as the exchange takes it.
    int quantityDecimals() const;
    // The price a fiat amount converts at: the limit price once one is entered.
    double conversionPrice() const;
    QString infoText() const;
    void redraw();
    void applyColours();
    // Disables Back and the app-bar pushes while an order runs.
    void setOrdering(bool ordering);
    // The input check's text, or what the unknown outcome of the last order says.
    QString shownError() const;

    std::optional<TickerInfo> ticker_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QString orderType_ = QStringLiteral("market");
    double price_ = 0.0; // the ticker's; a live quote only while the ticker had none
    std::optional<double> available_;
    bool balanceFailed_ = false;
    double ordermin_ = 0.0;
    double costmin_ = 0.0;
    int decimals_ = 3;
    QString base_;
    QString quote_;
    double amount_ = 0.0;
    double total_ = 0.0;
    bool inBase_ = false;
    QString errorText_;
    bool submitDisabled_ = true;
    bool starred_ = false;
    bool favoriteChanged_ = false;
    int editCounter_ = 0;
    bool ordering_ = false;
    bool outcomeUnknown_ = false;

    QWidget *bar_ = nullptr;
    QToolButton *star_ = nullptr;
    QPushButton *market_ = nullptr;
    QPushButton *limitButton_ = nullptr;
    QLabel *availableLabel_ = nullptr;
    AppSkeletonizer *availableSkeleton_ = nullptr;
    AnzahlTextField *amountField_ = nullptr;
    QWidget *limitRow_ = nullptr;
    QLineEdit *limit_ = nullptr;
    int priceDecimals_ = MoneyFormat::kPriceDecimals; // until the exchange names the pair's own
    PercentageButtonGroup *percentages_ = nullptr;
    OrderSummaryCard *summary_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
};
