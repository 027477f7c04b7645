#pragma once
// The last step of a withdrawal: the destination, the final figures and the slide that sends it. The fee
// is asked again for the exact amount being confirmed (the one shown on the previous screen may have
// been asked for another amount), and the slide stays locked until it is known and leaves something to
// pay out. Once sent, the withdrawal runs to its end whatever the user does, and its outcome is told on
// this screen while it shows, else on the main window:
// - accepted: the balances reload and the user is back on the main window;
// - refused: the exchange's reason; nothing happened, so the slide may be used again;
// - unknown (the request left and no answer came): says so and where to check; the balances reload and
//   the slide stays locked, so a second withdrawal needs a new start.
// While it runs, Back waits.
#include "model/withdrawal_address.h"
#include "ui/kit/screen_services.h"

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
    // The outcome was unknown: no second withdrawal from this screen.
    bool locked() const { return locked_; }
    // Asks the fee for the confirmed amount (again after a failure).
    void requestFee();

    double amount() const { return amount_; }
    FeeStatus feeStatus() const { return feeStatus_; }
    std::optional<double> fee() const { return fee_; }
    QLabel *amountValue() const { return amountValue_; }
    QLabel *feeValue() const { return feeValue_; }
    QLabel *receiveValue() const { return receiveValue_; }
    QLabel *feeError() const { return feeError_; }
    QLabel *destinationValue() const { return destinationValue_; }
    QLabel *outcomeLabel() const { return outcome_; }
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
    bool locked_ = false;

    QLabel *amountValue_ = nullptr;
    QLabel *feeValue_ = nullptr;
    QLabel *receiveValue_ = nullptr;
    QLabel *feeError_ = nullptr;
    QLabel *destinationValue_ = nullptr;
    QLabel *outcome_ = nullptr;
    QWidget *back_ = nullptr;
    QPushButton *retryFee_ = nullptr;
    SubmitSliderButton *slider_ = nullptr;
};
