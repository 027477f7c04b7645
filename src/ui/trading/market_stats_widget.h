#pragma once
// The total market capitalisation line of the Trade tab: "CryptoMarketCap: €2.53 trillion", asked once.
#include <QWidget>

#include <memory>

class AppSkeletonizer;
class MainState;
class QLabel;

class MarketStatsWidget : public QWidget
{
    Q_OBJECT
public:
    explicit MarketStatsWidget(std::shared_ptr<MainState> mainState, QWidget *parent = nullptr);

    // "€" and the amount in the long compact form of the current language.
    static QString amountText(double totalMarketCap);

    QLabel *amountLabel() const { return amount_; }
    AppSkeletonizer *skeleton() const { return skeleton_; }

private:
    std::shared_ptr<MainState> mainState_;
    QLabel *amount_;
    AppSkeletonizer *skeleton_;
};
