#pragma once
// The withdraw screen's summary: amount, the exchange's fee and what is left, right-aligned; nothing
// while the amount is 0. Fee and total read "–" until the exchange named the fee of this amount.
#include <QWidget>

#include <memory>
#include <optional>

class MainState;
class QLabel;

class WithdrawalInfoCard : public QWidget
{
    Q_OBJECT
public:
    WithdrawalInfoCard(std::shared_ptr<MainState> state, double amount, std::optional<double> fee, QWidget *parent = nullptr);

    // fee: the exchange's fee for exactly this amount; none while it is not known.
    void update(double amount, std::optional<double> fee);

    QLabel *amountLine() const { return amount_; }
    QLabel *feeLine() const { return fee_; }
    QLabel *totalLine() const { return total_; }

private:
    void refresh();

    std::shared_ptr<MainState> state_;
    double amountValue_;
    std::optional<double> feeValue_;
    QLabel *amount_;
    QLabel *fee_;
    QLabel *total_;
};
