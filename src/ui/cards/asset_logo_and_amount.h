#pragma once
// The header band of a position's or a closed trade's details: the coin and "<amount> <title>" over the
// picture tinted with the selected exchange's colour.
#include "model/history_entity.h"
#include "model/order.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class UserOverview;

class AssetLogoAndAmount : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 190;

    struct Content
    {
        std::optional<QString> logo;
        QString amount;
        QString title;
    };
    // From the position, else the closed trade, else "N/A" twice with the placeholder coin. The amount
    // is written at its own precision (at least two decimals, so 0.004 does not read 0.00), or as the
    // hidden mark while the user hides balances.
    static Content content(const std::optional<Order> &order, const std::optional<HistoryEntity> &history,
                           bool hideAmount = false);

    // overview: whose eye masks the amount, followed while both live; none shows the amount.
    AssetLogoAndAmount(std::optional<Order> order, std::optional<HistoryEntity> historyEntity,
                       UserOverview *overview = nullptr, QWidget *parent = nullptr);
    QLabel *textLabel() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    std::optional<Order> order_;
    std::optional<HistoryEntity> history_;
    QPointer<UserOverview> overview_;
    QLabel *text_;
};
