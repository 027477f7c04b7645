#pragma once
// The withdraw screen's summary: amount, the exchange's fee and what is left, right-aligned; nothing
// while the amount is 0.
#include <QWidget>

#include <memory>

class MainState;
class QLabel;

class WithdrawalInfoCard : public QWidget
{
    Q_OBJECT
public:
    WithdrawalInfoCard(std::shared_ptr<MainState> state, double amount, double fee, QWidget *parent = nullptr);

    void update(double amount, double fee);

    QLabel *amountLine() const { return amount_; }
    QLabel *feeLine() const { return fee_; }
    QLabel *totalLine() const { return total_; }

private:
    void refresh();

    std::shared_ptr<MainState> state_;
    double amountValue_;
    double feeValue_;
    QLabel *amount_;
    QLabel *fee_;
    QLabel *total_;
};
