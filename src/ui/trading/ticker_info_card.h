#pragma once
// One coin of the market list: pair, price, name and the day's change; a tap opens the buy screen and
// tells the owner when the user starred the coin or bought it there.
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

class MainState;
class QLabel;
class QToolButton;

class TickerInfoCard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 106;

    TickerInfoCard(TickerInfo tickerInfo, std::shared_ptr<MainState> mainState, ScreenServices services,
                   std::function<void()> onFavoritesChanged, std::function<void()> onBought, QWidget *parent = nullptr);

    QString getPriceText() const;
    // What the card does with the buy screen's result.
    void handleResult(const QVariant &result);
    // Opens the buy screen (the card's tap).
    void open();

    const TickerInfo &tickerInfo() const { return ticker_; }
    bool isStarred() const { return starred_; }
    QLabel *pairLabel() const { return pair_; }
    QLabel *priceLabel() const { return price_; }
    QLabel *nameLabel() const { return name_; }
    QLabel *changeLabel() const { return change_; }
    QToolButton *infoButton() const { return info_; }
    QString infoText() const;
    QColor cardColor() const;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    TickerInfo ticker_;
    std::shared_ptr<MainState> mainState_;
    ScreenServices services_;
    std::function<void()> onFavoritesChanged_;
    std::function<void()> onBought_;
    bool starred_ = false;
    QLabel *pair_;
    QLabel *star_;
    QLabel *price_;
    QLabel *name_;
    QToolButton *info_;
    QLabel *change_;
};
