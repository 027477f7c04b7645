#pragma once
// One asset package in the package grid: its name and value, a scrolling table of its coins with the
// amount each would get, and the buy button. The button opens the package's buy page while the cached
// available balance covers the package and every coin gets a positive amount; otherwise it is disabled
// (with the reason when the package is too small for a coin). A placeholder package draws as a grey
// skeleton while the list loads.
#include "model/ticker_info_package.h"
#include "ui/kit/screen_services.h"

#include <QFrame>

#include <memory>

class AppSkeletonizer;
class MainState;
class QLabel;
class QPushButton;
class QTableWidget;

class TickerInfoPackageCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kTableHeight = 150;
    // Header, table, button and margins: the cell is never shorter than this.
    static constexpr int kMinimumHeight = 250;

    TickerInfoPackageCard(TickerInfoPackage package, std::shared_ptr<MainState> mainState, ScreenServices services,
                          bool placeholder = false, QWidget *parent = nullptr);

    const TickerInfoPackage &package() const { return package_; }
    QPushButton *buyButton() const { return buy_; }
    QLabel *reasonLabel() const { return reason_; }
    QTableWidget *table() const { return table_; }
    QLabel *headerLabel() const { return header_; }

    // The button's press: opens the buy page when buying is allowed.
    void onBuy();

protected:
    void showEvent(QShowEvent *event) override;

private:
    // The buy decision is made again at each drawing: the cached balance may have changed meanwhile.
    void refresh();
    void applyColours();

    TickerInfoPackage package_;
    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    bool placeholder_ = false;
    QLabel *header_ = nullptr;
    QTableWidget *table_ = nullptr;
    QPushButton *buy_ = nullptr;
    QLabel *reason_ = nullptr;
    AppSkeletonizer *skeleton_ = nullptr;
};
