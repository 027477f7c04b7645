#pragma once
// The portfolio value: the sum of the current values of the tracked positions on the selected
// exchange, as the backend reports them (its first 200, largest first). The first load waits 1100 ms
// after the view appears, so a page switch does not fire it needlessly.
#include "ui/kit/screen_services.h"

#include <QColor>
#include "ui/cards/portfolio_amount.h"

#include <QWidget>

#include <memory>

class MainState;
class QLabel;

class AssetTotalValueWidget : public QWidget
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kFirstLoadDelay{1100};

    AssetTotalValueWidget(std::shared_ptr<MainState> state, ScreenServices services, QString exchangeName,
                          QColor textColour = Qt::white, Qt::Alignment alignment = Qt::AlignHCenter,
                          int refreshCounter = 0, QWidget *parent = nullptr);

    // The owner's redraw (the Assets page after each load and exchange change, the hide-balances
    // toggle): another exchange name or refresh counter loads again; equal values start nothing.
    void update(const QString &exchangeName, int refreshCounter);
    void setTextColour(const QColor &colour) { textColour_ = colour; refresh(); }
    // Redraws without loading (hide-balances toggle, theme).
    void refresh();

    QLabel *valueLabel() const { return value_; }

private:
    enum class Status { notStarted, pending, failed, done };
    // What a failure shows: no connection, or that no key pair is set up.
    PortfolioAmount::Shown failure_ = PortfolioAmount::Shown::noConnection;
    void load();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    QString exchangeName_;
    int refreshCounter_;
    QColor textColour_;
    Status status_ = Status::notStarted;
    double sum_ = 0.0;
    quint64 generation_ = 0;
    QLabel *label_ = nullptr;
    QLabel *value_ = nullptr;
};
