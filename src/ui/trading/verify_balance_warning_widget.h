#pragma once
// Warns under a position when the exchange holds less of its asset than the position counts: the
// position cannot be sold in full. Reads the asset amounts the screens last stored; shows nothing and
// takes no room while enough is held.
#include "model/order.h"

#include <QWidget>

#include <memory>
#include <optional>

class MainState;

namespace VerifyBalanceRules {
// Text of a held amount short of the position: "Unfunded by 0.25 XXBT"; none when enough is held.
std::optional<QString> unfundedText(double held, double needed, const QString &base);
} // namespace VerifyBalanceRules

class QLabel;

class VerifyBalanceWarningWidget : public QWidget
{
    Q_OBJECT
public:
    VerifyBalanceWarningWidget(Order order, std::shared_ptr<MainState> mainState, QWidget *parent = nullptr);

    // Evaluates again with the amounts the state holds now (the owner calls it when it rebuilds).
    void update();
    QLabel *textLabel() const { return text_; }

private:
    Order order_;
    std::shared_ptr<MainState> state_;
    QLabel *text_;
};
