#pragma once
// Sells all or part of a tracked position at market or with a limit price. The price follows the live
// bid; SellCheck decides whether the slide-to-confirm control may submit. A sale the exchange accepted
// closes the page with "sold"; a refused one shows the exchange's reason and leaves the input in place;
// one the exchange did not confirm says so and where to check, and keeps the slide locked.
//
// While a sale runs, Back and the app-bar pushes are disabled; it runs to its end whatever the user does,
// and its outcome reaches the main window's snackbar if the page is gone. A page opened from the bar
// that answers "sold" or "deleted" (the details, their own Sell) closes this page with the same word.
// So does a notice that the position was sold or deleted anywhere else (a chart's card, a batch); a
// notice that a sale of it went unconfirmed locks the slide as if this page's own sale had.
#include "core/money_format.h"
#include "model/balance_object.h"
#include "model/order.h"
#include "ui/kit/position_notices.h"
#include "ui/kit/screen_services.h"
#include "ui/trading/order_checks.h"

#include <QCoro/QCoroTask>
#include <QPushButton>
#include <QWidget>

#include <memory>
#include <optional>

class AnzahlTextField;
class CryptoAmountObject;
class MainState;
class OrderSummaryCard;
class PercentageButtonGroup;
class PriceChangeEvent;
class QLabel;
class QLineEdit;
class SubmitSliderButton;
class VerifyBalanceWarningWidget;

class SellCrypto : public QWidget
{
    Q_OBJECT
public:
    SellCrypto(std::shared_ptr<MainState> mainState, Order order, ScreenServices services, QWidget *parent = nullptr);

    SellCheck::Input checkInput() const;
    void validateInput();
    void priceChanged(const PriceChangeEvent &event);
    void onPercentage(double percentage);
    void setOrderType(const QString &type);
    QCoro::Task<bool> submit();

    double price() const { return price_; }
    const QString &orderType() const { return orderType_; }
    bool submitDisabled() const { return submitDisabled_; }
    const QString &errorText() const { return errorText_; }
    double amount() const { return amount_; }
    bool busy() const { return busy_; }
    // The last sale's outcome is unknown: the slide stays locked until the page is opened again.
    bool outcomeUnknown() const { return outcomeUnknown_; }
    AnzahlTextField *amountField() const { return amountField_; }
    QLineEdit *limitField() const { return limit_; }
    QLabel *availableToTrade() const { return availableToTrade_; }
    SubmitSliderButton *slider() const { return slider_; }

private:
    void onAmountChanged(const CryptoAmountObject &change);
    void onPositionNotice(PositionChange change);
    // Opens a page from the bar (not while an order runs) and closes this page when it reports the
    // position sold or deleted.
    void openFromBar(const std::function<QCoro::Task<QVariant>()> &open);
    double limitPrice() const;
    QString baseName() const;
    // The decimals of a quantity as the exchange takes it.
    int quantityDecimals() const;
    int priceDecimals() const;
    // The price a fiat amount converts at: the limit price once one is entered.
    double conversionPrice() const;
    bool kraken() const;
    QString infoText() const;
    void redraw();
    void applyColours();
    // Marks the sale running: the bar (Back, Chart, Details, Orders) waits for its end.
    void setBusy(bool busy);
    QString shownError() const;

    std::shared_ptr<MainState> state_;
    Order order_;
    ScreenServices services_;
    double price_ = 0.0;
    QString orderType_ = QStringLiteral("market");
    double amount_ = 0.0;
    double total_ = 0.0;
    bool inBase_ = false;
    QString errorText_;
    bool submitDisabled_ = true;
    bool busy_ = false;
    bool outcomeUnknown_ = false;
    int editCounter_ = 0;
    std::optional<BalanceObject> balanceInfo_;
    // The position as the details screen edits it (tag, notes); made at its first opening.
    std::shared_ptr<Order> detailsOrder_;

    QWidget *bar_ = nullptr;
    QPushButton *market_ = nullptr;
    QPushButton *limitButton_ = nullptr;
    QLabel *availableToTrade_ = nullptr;
    AnzahlTextField *amountField_ = nullptr;
    QLineEdit *limit_ = nullptr;
    int priceDecimals_ = MoneyFormat::kPriceDecimals; // until the exchange names the pair's own
    PercentageButtonGroup *percentages_ = nullptr;
    OrderSummaryCard *summary_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
    VerifyBalanceWarningWidget *balanceWarning_ = nullptr;
};
