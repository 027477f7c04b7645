#pragma once
// The buy screen's app-bar action that opens the recurring-buy form for the same coin.
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QToolButton>

#include <memory>
#include <optional>

class MainState;

class RecurringBuyButton : public QToolButton
{
    Q_OBJECT
public:
    RecurringBuyButton(std::shared_ptr<MainState> mainState, std::optional<TickerInfo> tickerInfo, ScreenServices services,
                       QWidget *parent = nullptr);

    // Two arrows chasing each other round a circle, in the given colour.
    static QIcon repeatIcon(const QColor &color, int size);
    // White in the dark theme, the brand blue otherwise.
    static QColor iconColor(bool dark);

    void open();

private:
    void applyColours();

    std::shared_ptr<MainState> state_;
    std::optional<TickerInfo> ticker_;
    ScreenServices services_;
};
