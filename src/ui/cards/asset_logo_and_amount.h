#pragma once
// The header band of a position's or a closed trade's details: the coin and "<amount> <title>" over the
// picture tinted with the selected exchange's colour.
#include "model/history_entity.h"
#include "model/order.h"

#include <QWidget>

#include <optional>

class QLabel;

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
    // From the position, else the closed trade, else "N/A" twice with the placeholder coin.
    static Content content(const std::optional<Order> &order, const std::optional<HistoryEntity> &history);

    AssetLogoAndAmount(std::optional<Order> order, std::optional<HistoryEntity> historyEntity, QWidget *parent = nullptr);
    QLabel *textLabel() const { return text_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *text_;
};
