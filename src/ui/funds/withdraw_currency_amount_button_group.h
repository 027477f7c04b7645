#pragma once
// Quick euro amounts for the withdraw screen, chosen once from the balance when the group is made.
#include <QList>
#include <QWidget>

#include <functional>

class QPushButton;

class WithdrawCurrencyAmountButtonGroup : public QWidget
{
    Q_OBJECT
public:
    // The six amounts for a balance: small ones below 100, middle ones below 500, large ones otherwise
    // (also for a balance that is not a number).
    static QList<int> denominations(double balance);

    WithdrawCurrencyAmountButtonGroup(std::function<void(double)> onAmount, double balance, QWidget *parent = nullptr);
    const QList<int> &amounts() const { return amounts_; }
    QList<QPushButton *> buttons() const { return buttons_; }

private:
    void applyColours();
    std::function<void(double)> onAmount_;
    QList<int> amounts_;
    QList<QPushButton *> buttons_;
};
