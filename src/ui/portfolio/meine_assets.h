#pragma once
// The Assets tab, the page the main window opens on: the tracked positions of the current exchange as
// cards, with the unrealized profit and loss and the portfolio value above them. It keeps the list
// fresh (at once, 3 s after opening and every 40 s), searches and sorts on the backend side, refreshes
// the exchange balance map with each load, lets the user select positions for a batch sale, and on
// opening asks the exchange about the orders the backend lists as unsynced or still open.
//
// Every wait comes from the screen's delay source; a wait that ends after the page closed does
// nothing. Loads may overlap (timer, search, sort, refresh): only the newest one's answer is shown.
#include "model/filter_item.h"
#include "model/order.h"
#include "ui/kit/screen_services.h"

#include <QList>
#include <QWidget>

#include <chrono>
#include <memory>

class MainState;
class AppTitleWidget;
class AssetCardGrid;
class AssetTotalValueWidget;
class ManageVisibilityWidget;
class NotRealizedProfitAndLoss;
class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

class MeineAssets : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstReloadDelay{3000};
    static constexpr std::chrono::milliseconds kReloadInterval{40000};
    static constexpr std::chrono::milliseconds kSearchDebounce{500};
    static constexpr std::chrono::milliseconds kSyncQuerySpacing{5000};

    MeineAssets(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    // Starts a load of the list (every trigger goes through here) and the balance map refresh.
    void loadDataForWidget();

    QLineEdit *getSearchAssetsTextField() const { return search_; }
    QToolButton *getAddAssetButton() const { return addAsset_; }
    QWidget *getSelectedOrdersWidget() const { return sheet_; }
    AssetCardGrid *grid() const { return grid_; }
    const QList<Order> &selection() const { return selection_; }
    int refreshCounter() const { return refreshCounter_; }
    bool isLoading() const { return loading_; }

    // The exchange selector's callback (the connector is already replaced).
    void onExchangeChanged();

private:
    void buildHeader(QWidget *body);
    void startLoad(bool refreshBalance);
    void updateAccountBalance();
    void checkIfNoAssetsTrackedYet();
    void startTimer();
    void scheduleReload();
    void onSearchEdited();
    void checkForNotSyncedOrders();
    void checkForNewFulfilledOrders();
    void chooseSort(int index);
    void flipDirection();
    void openBatchSell();
    void openAddAsset();
    // The redraw: what a rebuild of the page would show, pushed into the views that follow it.
    void redraw();
    void applyColours();
    QString exchangeName() const;

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QList<FilterItemPtr> sortItems_;
    FilterItemPtr sortItem_;
    bool ascending_ = false;
    int refreshCounter_ = 0;
    quint64 loadGeneration_ = 0;
    quint64 positionsSession_ = 0; // the session whose positions the list shows or loads
    quint64 searchGeneration_ = 0;
    bool loading_ = false;
    bool loadFailed_ = false;
    bool firstLoadCounted_ = false;
    bool noAssetsCheckPending_ = false;
    QList<Order> positions_;
    QList<Order> selection_;

    AppTitleWidget *title_ = nullptr;
    QWidget *header_ = nullptr;
    NotRealizedProfitAndLoss *notRealized_ = nullptr;
    AssetTotalValueWidget *totalValue_ = nullptr;
    QToolButton *addAsset_ = nullptr;
    QLineEdit *search_ = nullptr;
    QAction *searchIcon_ = nullptr;
    QToolButton *clear_ = nullptr;
    QLabel *myAssets_ = nullptr;
    QToolButton *refresh_ = nullptr;
    QComboBox *sort_ = nullptr;
    QToolButton *direction_ = nullptr;
    AssetCardGrid *grid_ = nullptr;
    QWidget *sheet_ = nullptr;
    QLabel *sheetText_ = nullptr;
};
