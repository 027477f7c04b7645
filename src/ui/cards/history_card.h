#pragma once
// One closed trade as a card: amount and pair, the sale value beside the purchase value, and a band in
// the result's colour with the sale date, the realized amount and the percentage. A tap anywhere on
// it, or on "Details", opens the closed-trade details. History cards never hide their amounts. The card
// and its band paint their colours; its one style sheet depends on the theme alone. (The History tab
// paints its long list with HistoryCardDelegate instead; this widget serves short lists.)
#include "model/history_entity.h"
#include "ui/kit/screen_services.h"

#include <QFrame>

#include <memory>

class MainState;
class CircularCoinImage;
class PnlBandWidget;
class QLabel;
class QPushButton;

class HistoryCard : public QFrame
{
    Q_OBJECT
public:
    HistoryCard(std::shared_ptr<MainState> state, ScreenServices services, HistoryEntity entry,
                QWidget *parent = nullptr);

    // A new entry for the same place in the list (the owner's redraw).
    void update(const HistoryEntity &entry);
    const HistoryEntity &entry() const { return entry_; }

    QLabel *titleLabel() const { return title_; }
    QLabel *lineLabel() const { return line_; }
    QLabel *pnlEuroLabel() const { return pnlEuro_; }
    QLabel *pnlLabel() const { return pnl_; }
    QPushButton *detailsButton() const { return details_; }

    // Pushes the closed-trade details of the entry; its result is not used.
    void open();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();
    void applyTheme();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    HistoryEntity entry_;
    CircularCoinImage *coin_ = nullptr;
    QLabel *title_ = nullptr;
    QLabel *line_ = nullptr;
    QPushButton *details_ = nullptr;
    PnlBandWidget *band_ = nullptr;
    QLabel *date_ = nullptr;
    QLabel *pnlEuro_ = nullptr;
    QLabel *pnl_ = nullptr;
};
