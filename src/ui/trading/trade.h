#pragma once
// The Trade tab: the market list of the current exchange, from which the user finds a coin and opens
// its buy screen. The list is the default one (by volume, 250 entries), a segment's list, the user's
// favourites or the answer to a search typed into the window's shared search text (500 ms after the
// last edit). Loads overlap freely; the grid shows the request assigned last.
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <memory>

class AppTitleWidget;
class MainState;
class QButtonGroup;
class QLineEdit;
class QToolButton;
class SearchText;
class SetupNotCompletedCard;
class TickerInfoCardGrid;
class TradePageCard;

class Trade : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kSearchDebounce{500};
    static inline const QString kDefaultSort = QStringLiteral("volumeCounter,DESC&size=250");

    // search: the window's search text, which outlives the page; may be null (a page of its own).
    Trade(std::shared_ptr<MainState> state, ScreenServices services, SearchText *search, QWidget *parent = nullptr);

    // The sort text a segment requests ("favorites" has none: it loads the favourites).
    static QString segmentSort(const QString &key);

    const QString &selectedSegment() const { return segment_; }
    // What the grid currently shows: "default", a segment key or "search:<text>".
    const QString &shownRequest() const { return shown_; }
    int redrawCounter() const { return redrawCounter_; }
    TickerInfoCardGrid *grid() const { return grid_; }
    QLineEdit *searchField() const { return field_; }

    void loadDefault();
    void selectSegment(const QString &key);
    void onExchangeChanged();
    // The app bar's eye: the figures of the page follow the hide-balances flag.
    void onVisibilityChanged();
    TradePageCard *pageCard() const { return card_; }
    void loadFavorites(bool thenRedraw = false);

private:
    void assign(QCoro::Task<QList<TickerInfo>> request, QString shown);
    void onSearchEdited(const QString &text);
    void onSearchChanged(const QString &text);
    void redraw();
    void applyColours();
    QString exchangeName() const;
    QString counterCurrency() const;

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QPointer<SearchText> search_;
    QString segment_ = QStringLiteral("all");
    QString shown_;
    int redrawCounter_ = 0;
    quint64 searchGeneration_ = 0;
    bool firstListPassed_ = false;

    AppTitleWidget *title_ = nullptr;
    QLineEdit *field_ = nullptr;
    QToolButton *clear_ = nullptr;
    QToolButton *refresh_ = nullptr;
    QButtonGroup *segments_ = nullptr;
    TickerInfoCardGrid *grid_ = nullptr;
    TradePageCard *card_ = nullptr;
    SetupNotCompletedCard *setupCard_ = nullptr;
};
