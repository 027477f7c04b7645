#include "ui/position/sell_button.h"

#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/nav/navigator.h"

#include <QPointer>

using PortfolioTexts::pick;

SellButton::SellButton(Order order, std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent)
    : QPushButton(pick(QStringLiteral("Sell"), QStringLiteral("Verkaufen")), parent), order_(std::move(order)),
      state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(QStringLiteral("sellButton"));
    connect(this, &QPushButton::clicked, this, &SellButton::open);
}

void SellButton::open()
{
    if (!services_.navigator)
        return;
    QPointer<Navigator> navigator = services_.navigator;
    // The page that holds this button (the details), found before the push puts another page on top.
    QPointer<QWidget> holder = navigator->pageOf(this);
    runFor(this, services_.opens().openSell(services_, state_, order_), [navigator, holder](const QVariant &result) {
        // The page holding this button closes too, so that "sold" (or "deleted", from the details the
        // sell page opened) reaches the one below it.
        const QString word = result.toString();
        if ((word == QLatin1String("sold") || word == QLatin1String("deleted")) && navigator && holder)
            navigator->close(holder, word);
    });
}
