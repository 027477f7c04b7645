#pragma once
// Withdraws euros from the exchange account to a destination the user has set up there: the amount
// (typed or from the quick buttons), the destination, and a summary of amount, fee and total. "Withdraw
// Summary" opens the confirmation once a destination is chosen and the amount is valid against the
// balance. A balance that failed to load says so, with a retry, instead of refusing every amount; the
// fee shows only once the exchange named it for the amount in the field.
//
// Waits from the screen's delay source: the balance 3 s after opening, a destination retry 8 s after a
// failed load, the fee 500 ms after the last change of the amount. None acts once the screen is gone.
#include "model/withdrawal_address.h"
#include "ui/funds/withdraw_rules.h"
#include "ui/kit/screen_services.h"

#include <QWidget>

#include <chrono>
#include <memory>
#include <optional>

class MainState;
class QLabel;
class QLineEdit;
class QPushButton;
class SelectBankWidget;
class WithdrawCurrencyAmountButtonGroup;
class WithdrawalInfoCard;

class Withdraw : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kBalanceDelay{3000};
    static constexpr std::chrono::milliseconds kFeeDelay{500};

    Withdraw(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    // A destination chosen by the user or by the picker's first choice: its fee is asked for the
    // amount at this moment.
    void onDestinationChosen(const WithdrawalAddress &destination);
    // "Withdraw Summary": opens the confirmation while the entry is valid; otherwise nothing.
    void openSummary();

    double amount() const { return amount_; }
    double balance() const { return balance_.value_or(0.0); }
    bool balanceFailed() const { return balanceFailed_; }
    // The exchange's fee for the amount in the field; none until it named it.
    std::optional<double> fee() const;
    const QString &withdrawalKey() const { return key_; }
    WithdrawRules::Verdict verdict() const;
    QLineEdit *amountField() const { return amountField_; }
    QLabel *errorLabel() const { return error_; }
    QLabel *feeError() const { return feeError_; }
    QLabel *balanceError() const { return balanceError_; }
    // The "Withdrawable Balance" figure: the balance the amount is checked against.
    QLabel *balanceLabel() const { return balanceValue_; }
    QPushButton *balanceRetry() const { return balanceRetry_; }
    QPushButton *summaryButton() const { return summary_; }
    SelectBankWidget *bankPicker() const { return bank_; }
    WithdrawalInfoCard *infoCard() const { return info_; }
    WithdrawCurrencyAmountButtonGroup *amountButtons() const { return amountButtons_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onAmountText(const QString &text);
    // wait: the first load waits kBalanceDelay; a retry reads at once.
    void loadBalance(bool wait);
    void requestFee();
    void onPickerGaveUp();
    void refresh();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QString amountText_;
    double amount_ = 0.0;
    std::optional<double> balance_;
    bool balanceFailed_ = false;
    // The fee the exchange named and the amount it was asked for: shown only for that amount.
    std::optional<double> fee_;
    double feeAmount_ = 0.0;
    bool feeFailed_ = false;
    quint64 feeGeneration_ = 0;
    quint64 balanceGeneration_ = 0;
    quint64 balanceSession_ = 0; // the session the balance is read for
    QString key_;
    std::optional<WithdrawalAddress> destination_;

    QLineEdit *amountField_ = nullptr;
    QLabel *error_ = nullptr;
    QLabel *feeError_ = nullptr;
    QLabel *balanceError_ = nullptr;
    QLabel *balanceCaption_ = nullptr;
    QLabel *balanceValue_ = nullptr;
    QPushButton *balanceRetry_ = nullptr;
    WithdrawCurrencyAmountButtonGroup *amountButtons_ = nullptr;
    SelectBankWidget *bank_ = nullptr;
    WithdrawalInfoCard *info_ = nullptr;
    QPushButton *summary_ = nullptr;
};
