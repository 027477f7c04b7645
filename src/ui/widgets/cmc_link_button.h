#pragma once
// The market-data site's logo beside a coin's price figures; it opens the coin's page there.
#include "model/order.h"
#include "model/ticker_info.h"
#include "ui/kit/screen_services.h"

#include <QPushButton>
#include <QUrl>

#include <optional>

class CMCLinkButton : public QPushButton
{
    Q_OBJECT
public:
    // The coin's page: the position's slug, else the ticker's, else none (the site's bare currency path).
    static QUrl urlFor(const std::optional<Order> &order, const TickerInfo &ticker);

    CMCLinkButton(std::optional<Order> order, TickerInfo ticker, ScreenServices services, QWidget *parent = nullptr);

private:
    void press();
    void applyColours();

    std::optional<Order> order_;
    TickerInfo ticker_;
    ScreenServices services_;
};
