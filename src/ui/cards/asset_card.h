#pragma once
// One tracked position as a card: amount and value, purchase date and profit and loss on a bar in the
// result's colour, the card in its tag's colour. A tap opens the position, the sell button the sale; a
// long press (the mouse held down) or the check mark changes whether it is selected for a batch sale.
//
// Reloads hand the card the same position again and again: the card compares what it would show with
// what it shows and touches only what differs. Its colours (tag, selection border, result band) are
// painted, not styled, so a change of state only repaints; the one style sheet of the card depends on
// the theme alone and is set when the card is built and when the theme changes.
//
// A card can be made with its content on demand: until it comes near the screen it is one widget that
// paints its frame, and its labels, buttons and band are built when it is first needed (the grid asks
// for the cards near its visible area, a paint or any accessor below builds it too). A long list then
// costs a few light widgets beyond what is on screen.
#include "model/order.h"
#include "ui/cards/asset_card_text.h"
#include "ui/kit/screen_services.h"

#include <QFrame>

#include <functional>
#include <memory>

class MainState;
class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class PnlBandWidget;

class AssetCard : public QFrame
{
    Q_OBJECT
public:
    static constexpr int kLongPressMs = 500;

    struct Callbacks
    {
        std::function<void()> onDeleted;
        std::function<void()> onSold;
        std::function<void()> onTagged;
        std::function<void(bool)> onSelected;
    };

    enum class Content { built, onDemand };

    AssetCard(std::shared_ptr<MainState> state, ScreenServices services, Order order, bool selected,
              bool showSellButton, Callbacks callbacks = {}, QWidget *parent = nullptr,
              Content content = Content::built);

    // Whether the labels, buttons and band exist yet; ensureBuilt() builds them (and shows them at once
    // when the card is on screen, so they appear in the same frame).
    bool isBuilt() const { return top_ != nullptr; }
    void ensureBuilt();

    // Called by the grid on every redraw: a `selected` other than the last one given replaces the shown
    // state; the texts follow the order and the hidden-balances flag.
    void update(const Order &order, bool selected);

    bool isSelected() const { return shownSelected_; }
    const Order &order() const { return *order_; }
    // The position object that the details screen edits in place (tag, notes).
    const std::shared_ptr<Order> &sharedOrder() const { return order_; }
    QPushButton *getSellButton() const { return built()->sell_; }
    QToolButton *getSelectedCheckbox() const { return built()->check_; }
    QTimer *longPressTimer() const { return longPress_; }

    // What the card's texts say (tests read them).
    QLabel *amountLabel() const { return built()->amount_; }
    QLabel *valueLabel() const { return built()->value_; }
    QLabel *pnlLabel() const { return built()->pnl_; }
    QLabel *pnlEuroLabel() const { return built()->pnlEuro_; }
    // The painted colours: the card (its tag), its border (selected or not) and the result band.
    QColor cardColour() const { return shown_.cardColour; }
    QColor borderColour() const;
    QColor bandColour() const;

    // The card's style sheet for the current theme: the same text for every card.
    static QString themeStyleSheet();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    const AssetCard *built() const
    {
        const_cast<AssetCard *>(this)->ensureBuilt();
        return this;
    }
    void refresh();
    void applyTheme();
    void open();
    void sell();
    void onLongPress();
    void setShownSelected(bool selected);

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    std::shared_ptr<Order> order_;
    bool lastGivenSelected_;
    bool shownSelected_;
    Callbacks callbacks_;
    bool longPressed_ = false;
    bool showSellButton_;
    bool buildPosted_ = false;
    QTimer *longPress_ = nullptr;
    QWidget *top_ = nullptr;
    QToolButton *check_ = nullptr;
    QWidget *coin_ = nullptr;
    QLabel *amount_ = nullptr;
    QLabel *value_ = nullptr;
    QPushButton *sell_ = nullptr;
    PnlBandWidget *bar_ = nullptr;
    QLabel *date_ = nullptr;
    QLabel *pnlEuro_ = nullptr;
    QLabel *pnl_ = nullptr;
    // What is on screen, to tell a real change from the same answer again.
    AssetCardText shown_;
    bool shownCheck_ = false;
    bool drawn_ = false;
};
