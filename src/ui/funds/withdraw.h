#pragma once
// Withdraws euros from the exchange account to a destination the user has set up there: the amount
// (typed or from the quick buttons), the destination, and a summary of amount, fee and total. "Withdraw
// Summary" opens the confirmation once the amount is valid against the balance.
//
// Waits from the screen's delay source: the balance 3 s after opening, a destination retry 8 s after a
// failed load. Neither acts once the screen is gone.
#include "model/withdrawal_address.h"
#include "ui/funds/withdraw_rules.h"
#include "ui/shell/screen_services.h"

#include <QWidget>

#include <chrono>
#include <memory>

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

    Withdraw(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    // A destination chosen by the user or by the picker's first choice: its fee is asked for the
    // amount at this moment.
    void onDestinationChosen(const WithdrawalAddress &destination);
    // "Withdraw Summary": opens the confirmation while the entry is valid; otherwise nothing.
    void openSummary();

    double amount() const { return amount_; }
    double balance() const { return balance_; }
    double fee() const { return fee_; }
    const QString &withdrawalKey() const { return key_; }
    WithdrawRules::Verdict verdict() const;
    QLineEdit *amountField() const { return amountField_; }
    QLabel *errorLabel() const { return error_; }
    QLabel *feeError() const { return feeError_; }
    QPushButton *summaryButton() const { return summary_; }
    SelectBankWidget *bankPicker() const { return bank_; }
    WithdrawalInfoCard *infoCard() const { return info_; }
    WithdrawCurrencyAmountButtonGroup *amountButtons() const { return amountButtons_; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void onAmountText(const QString &text);
    void loadBalance();
    void onPickerGaveUp();
    void refresh();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QString amountText_;
    double amount_ = 0.0;
    double balance_ = 0.0;
    // Shown until the exchange names the fee of the chosen destination.
    double fee_ = 1.0;
    bool feeFailed_ = false;
    quint64 feeGeneration_ = 0;
    QString key_ = QStringLiteral("main");
    WithdrawalAddress address_;

    QLineEdit *amountField_ = nullptr;
    QLabel *error_ = nullptr;
    QLabel *feeError_ = nullptr;
    WithdrawCurrencyAmountButtonGroup *amountButtons_ = nullptr;
    SelectBankWidget *bank_ = nullptr;
    WithdrawalInfoCard *info_ = nullptr;
    QPushButton *summary_ = nullptr;
};
