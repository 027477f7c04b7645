/*
 * Puts the available balance over a row of text buttons and turns a press into a page opened for
 * the user. The constructor's table gives each button an object name, a caption and a class name,
 * and open() compares that class name to choose the page, so both places must keep the same
 * spelling. Colours are applied once during construction and again whenever the shared colour
 * notifier reports a change.
 */
#include "ui/trading/trade_page_card.h"

#include "core/velmora_size.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/screen_openers.h"
#include "ui/cards/available_balance_widget.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/stub_page.h"
#include "ui/theme/color_notifier.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

TradePageCard::TradePageCard(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services))
{
    setObjectName(QStringLiteral("tradePageCard"));
    // A plain QWidget subclass does not paint a style sheet background by itself; without this
    // attribute the rounded card drawn by applyColours() would not appear.
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    AvailableBalanceWidget::Options options;
    options.labelOnTop = true;
    balance_ = new AvailableBalanceWidget(state_, services_, options, this);
    column->addWidget(balance_);
    auto *row = new QHBoxLayout;
    struct Entry
    {
        QString key, caption, className;
    };
    // Captions only: the font has no glyphs for pictographs, which drew as empty boxes.
    const QList<Entry> entries = {
        {QStringLiteral("openOrdersButton"), QStringLiteral("Open Orders"), QStringLiteral("OpenOrders")},
        {QStringLiteral("tradeHistoryButton"), QStringLiteral("Trade History"), QStringLiteral("TradeHistory")},
        {QStringLiteral("assetPackageButton"), PortfolioTexts::pick(QStringLiteral("Asset Package"), QStringLiteral("Asset Paket")),
         QStringLiteral("AssetPackagePage")},
    };
    // One stretch goes before each button and one after the last, so three buttons are set apart
    // by four equal shares of the spare width.
    for (const Entry &entry : entries) {
        auto *button = new QToolButton(this);
        button->setObjectName(entry.key);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        button->setText(entry.caption);
        button->setMinimumSize(90, 44);
        // The entry is captured by value because the table is gone once the constructor returns,
        // long before a click.
        connect(button, &QToolButton::clicked, this, [this, entry] { open(entry.className, entry.caption); });
        row->addStretch(1);
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    // The width is decided once, from the size the window has at this moment; a later resize does
    // not change it. Without a parent, window() is the card itself.
    if (window() && VelmoraSize::getFormFactor(QSizeF(window()->size())) == ScreenType::Desktop)
        setFixedWidth(kDesktopWidth);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &TradePageCard::applyColours);
}

// Without a navigator a press does nothing. The title matters only to the last branch, which
// pushes a StubPage for a class name that matches none of the three known ones.
void TradePageCard::open(const QString &className, const QString &title)
{
    if (!services_.navigator)
        return;
    const ScreenOpeners &opens = services_.opens();
    // Only the branch that matches is evaluated, so one press starts one page.
    QCoro::Task<QVariant> shown = className == QLatin1String("AssetPackagePage") ? opens.openAssetPackages(services_, state_)
                                  : className == QLatin1String("OpenOrders")
                                      ? opens.openOpenOrders(services_, state_, std::nullopt, std::nullopt)
                                  : className == QLatin1String("TradeHistory")
                                      ? opens.openTradeHistory(services_, state_)
                                      : services_.navigator->push(new StubPage(className, title, state_, services_.navigator));
    runFor(this, std::move(shown), [](const QVariant &) {});
}

void TradePageCard::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    // The first selector matches the class name known to Qt's meta-object system, so renaming the
    // class means changing this text too. HexArgb keeps the alpha of a translucent colour, which
    // the plain name would drop.
    setStyleSheet(QStringLiteral("TradePageCard { background: %1; border-radius: 16px; }"
                                 "QToolButton { color: %2; background: transparent; border: 1px solid %3; border-radius: 12px; font-size: 12px; padding: 6px; }")
                      .arg(colors.assetCardColor().name(QColor::HexArgb), colors.textColor().name(QColor::HexArgb),
                           colors.getContainerBorder().name(QColor::HexArgb)));
}
