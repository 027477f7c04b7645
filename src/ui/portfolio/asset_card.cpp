/*
 * Draws one held position as a card with its coin, amount, value, an optional sell button and a
 * coloured band for date and profit or loss. A short left click opens the details page, a long
 * press toggles the selection, and the sell button opens the sale page. Both pages answer through
 * the navigator with a result string, which decides which of the owner's callbacks runs. A change
 * of order, selection or colours ends in refresh, which rebuilds the texts and style sheets from
 * the current state.
 */
#include "ui/portfolio/asset_card.h"

#include "core/debug_log.h"
#include "core/integration_key.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/portfolio/asset_card_text.h"
#include "ui/portfolio/portfolio_texts.h"
#include "ui/position/order_details.h"
#include "ui/run_for.h"
#include "ui/trading/sell_crypto.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/pnl_band.h"
#include "ui/widgets/circular_coin_image.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString hex(const QColor &c)
{
    // HexArgb keeps the alpha channel, which plain name() would drop: red at alpha 128 becomes
    // #80ff0000, a form that Qt style sheets read as ARGB.
    return c.name(QColor::HexArgb);
}

} // namespace

AssetCard::AssetCard(std::shared_ptr<MainState> state, ScreenServices services, Order order, bool selected,
                     bool showSellButton, Callbacks callbacks, QWidget *parent)
    : QFrame(parent), state_(std::move(state)), services_(std::move(services)), order_(std::make_shared<Order>(std::move(order))),
      lastGivenSelected_(selected), shownSelected_(selected), callbacks_(std::move(callbacks))
{
    setObjectName(IntegrationKeys::getKey(IntegrationKey::assetCard));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);

    longPress_ = new QTimer(this);
    longPress_->setObjectName(QStringLiteral("longPressTimer"));
    // Single shot, so one press toggles the selection at most once, however long it is held.
    longPress_->setSingleShot(true);
    longPress_->setInterval(kLongPressMs);
    connect(longPress_, &QTimer::timeout, this, &AssetCard::onLongPress);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("assetCardTop"));
    auto *row = new QHBoxLayout(top);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    check_ = new QToolButton(top);
    check_->setObjectName(QStringLiteral("assetCardCheck"));
    check_->setText(QStringLiteral("✓"));
    check_->setFixedSize(20, 20);
    // The check mark is visible only while the card is selected, so a click on it can only mean
    // deselecting.
    connect(check_, &QToolButton::clicked, this, [this] {
        setShownSelected(false);
        if (callbacks_.onSelected)
            callbacks_.onSelected(false);
    });
    row->addWidget(check_);
    coin_ = new CircularCoinImage(order_->assetMetadata.logo, 20, 20, top);
    row->addWidget(coin_);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    amount_ = new QLabel(top);
    amount_->setObjectName(QStringLiteral("assetCardAmount"));
    value_ = new QLabel(top);
    value_->setObjectName(QStringLiteral("assetCardValue"));
    lines->addWidget(amount_);
    lines->addWidget(value_);
    row->addLayout(lines, 1);
    sell_ = new QPushButton(top);
    sell_->setObjectName(IntegrationKeys::getKey(IntegrationKey::buttonSell));
    sell_->setFixedHeight(28);
    sell_->setVisible(showSellButton);
    connect(sell_, &QPushButton::clicked, this, &AssetCard::sell);
    row->addWidget(sell_);
    column->addWidget(top, 1);

    const PnlBand band = PnlBand::create(this, column, QStringLiteral("assetCardPnlBar"), QStringLiteral("assetCardPnlEuro"),
                                         QStringLiteral("assetCardPnl"));
    bar_ = band.band;
    date_ = band.date;
    pnlEuro_ = band.pnlEuro;
    pnl_ = band.pnl;

    // Has to come after the labels, buttons and band exist, because refresh dereferences them
    // without a check.
    refresh();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AssetCard::refresh);
}

void AssetCard::update(const Order &order, bool selected)
{
    // A fresh object: a details screen still open on the old one keeps editing its own.
    order_ = std::make_shared<Order>(order);
    // Compares with the value the owner passed last, not with what the card shows, so a reload
    // that repeats an old value does not undo the user's choice. Example: given false, a long
    // press shows true; another update with false leaves it true, while an update with true
    // followed by one with false switches it off.
    if (selected != lastGivenSelected_) {
        lastGivenSelected_ = selected;
        shownSelected_ = selected;
    }
    coin_->setLogoUrl(order_->assetMetadata.logo);
    refresh();
}

void AssetCard::refresh()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    const AssetCardText text = AssetCardText::of(*order_, symbol, state_->userOverview.hideBalance);
    amount_->setText(text.amount);
    value_->setText(text.value);
    date_->setText(text.date);
    pnlEuro_->setText(text.pnlEuro);
    pnl_->setText(text.pnl);
    sell_->setText(PortfolioTexts::pick(QStringLiteral("Sell"), QStringLiteral("Verkaufen")));
    sell_->setStyleSheet(colors.getSellButtonStyle());
    check_->setVisible(shownSelected_);

    const QColor textColour = colors.textColor();
    // The selector names the card by class and object name, so its border and radius do not spread
    // to child widgets.
    setStyleSheet(QStringLiteral("AssetCard#%1 { background: %2; border: 1px solid %3; border-radius: 8px; }"
                                 "QLabel { background: transparent; color: %4; }")
                      .arg(objectName(), hex(text.cardColour),
                           hex(shownSelected_ ? colors.primaryColor() : colors.getContainerBorder()), hex(textColour)));
    amount_->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(hex(textColour)));
    // A sheet set on the band outranks the card's sheet for the widgets inside it, so these labels
    // are white although the card's QLabel rule uses the text colour.
    bar_->setStyleSheet(QStringLiteral("QWidget#assetCardPnlBar { background: %1; border-bottom-left-radius: 8px; "
                                       "border-bottom-right-radius: 8px; } QLabel { color: white; font-size: 12px; }")
                            .arg(hex(text.pnlColour)));
    check_->setStyleSheet(QStringLiteral("QToolButton { background: %1; color: white; border-radius: 4px; border: none; }")
                              .arg(hex(colors.primaryColor())));
}

void AssetCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        longPressed_ = false;
        longPress_->start();
    }
    QFrame::mousePressEvent(event);
}

// Opens the position only for a short left click that ends inside the card; dragging off the card
// before releasing cancels it.
void AssetCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        // Has to be read before stop(), which makes the timer inactive and would turn every click
        // into a long press. An inactive timer also rules out a release that no left press on the
        // card came before.
        const bool wasLong = longPressed_ || !longPress_->isActive();
        longPress_->stop();
        longPressed_ = false;
        // A press held long enough has already selected; releasing it must not also open the position.
        if (!wasLong && rect().contains(event->position().toPoint()))
            open();
    }
    QFrame::mouseReleaseEvent(event);
}

// Runs while the button is still down. The flag tells the coming release not to open the page, and
// the owner hears the new state after the card already shows it.
void AssetCard::onLongPress()
{
    longPressed_ = true;
    setShownSelected(!shownSelected_);
    if (callbacks_.onSelected)
        callbacks_.onSelected(shownSelected_);
}

void AssetCard::setShownSelected(bool selected)
{
    shownSelected_ = selected;
    refresh();
}

void AssetCard::open()
{
    if (!services_.navigator)
        return;
    // The page gets the shared pointer, so its edits reach the card's own order. If update has
    // replaced order_ in the meantime, the refresh below draws the newer object instead.
    auto *page = new OrderDetails(state_, order_, services_);
    // The handler keeps its own copy of the callbacks and runs them last, after its only use of
    // the card. A result other than the three strings below just redraws.
    auto callbacks = callbacks_;
    runFor(this, services_.navigator->push(page), [this, callbacks](const QVariant &result) {
        debugLog(QStringLiteral("NavigationResult: ") + result.toString());
        // The shared position may carry a new tag: show its colour before the list reloads.
        refresh();
        if (result.toString() == QLatin1String("deleted") && callbacks.onDeleted)
            callbacks.onDeleted();
        if (result.toString() == QLatin1String("tagged") && callbacks.onTagged)
            callbacks.onTagged();
        // Sold from the details screen: the sale's result is passed down to the list as well.
        if (result.toString() == QLatin1String("sold") && callbacks.onSold)
            callbacks.onSold();
    });
}

// Unlike open, this hands over the order itself rather than the shared pointer, and its handler
// does not touch the card: only "sold" has an effect, and only on the owner.
void AssetCard::sell()
{
    if (!services_.navigator)
        return;
    auto *page = new SellCrypto(state_, *order_, services_);
    auto callbacks = callbacks_;
    runFor(this, services_.navigator->push(page), [callbacks](const QVariant &result) {
        debugLog(QStringLiteral("ReturnValue: ") + result.toString());
        if (result.toString() == QLatin1String("sold") && callbacks.onSold)
            callbacks.onSold();
    });
}
