#pragma once
// The last step of a withdrawal: the final figures and the slide that sends it. The fee is asked again
// for the exact amount being confirmed (the one shown on the previous screen may have been asked for
// another amount), and the slide stays locked until it is known. A withdrawal the exchange refused is
// reported as a failure; one it accepted closes every page above the main window.
#include "model/withdrawal_address.h"
#include "ui/shell/screen_services.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <memory>
#include <optional>

class MainState;
class QLabel;
class QPushButton;
class SubmitSliderButton;

class WithdrawConfirm : public QWidget
{
    Q_OBJECT
public:
    enum class FeeStatus { pending, known, failed };

    WithdrawConfirm(std::shared_ptr<MainState> state, ScreenServices services, QString amountText,
                    QString withdrawalKey, WithdrawalAddress address, QWidget *parent = nullptr);

    // The slide's action: true when the exchange accepted the withdrawal.
    QCoro::Task<bool> submit();
    // Asks the fee for the confirmed amount (again after a failure).
    void requestFee();

    double amount() const { return amount_; }
    FeeStatus feeStatus() const { return feeStatus_; }
    std::optional<double> fee() const { return fee_; }
    QLabel *amountValue() const { return amountValue_; }
    QLabel *feeValue() const { return feeValue_; }
    QLabel *receiveValue() const { return receiveValue_; }
    QLabel *feeError() const { return feeError_; }
    QPushButton *retryFee() const { return retryFee_; }
    SubmitSliderButton *slider() const { return slider_; }
    QString sliderLabel() const;

private:
    void refresh();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QString amountText_;
    QString key_;
    WithdrawalAddress address_;
    double amount_;
    FeeStatus feeStatus_ = FeeStatus::pending;
    std::optional<double> fee_;
    quint64 feeGeneration_ = 0;
    bool busy_ = false;

    QLabel *amountValue_ = nullptr;
    QLabel *feeValue_ = nullptr;
    QLabel *receiveValue_ = nullptr;
    QLabel *feeError_ = nullptr;
    QPushButton *retryFee_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
};
