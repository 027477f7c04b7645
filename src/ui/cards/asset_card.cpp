#include "ui/cards/asset_card.h"

#include "core/debug_log.h"
#include "core/integration_key.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/cards/asset_card_text.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/theme/color_notifier.h"
#include "ui/cards/pnl_band.h"
#include "ui/widgets/coin_logo_cache.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// The coin's logo in its circle, painted from the shared logo cache: one light widget per card.
class CardCoin : public QWidget
{
public:
    CardCoin(const std::optional<QString> &url, QWidget *parent) : QWidget(parent), url_(url.value_or(QString()))
    {
        setObjectName(QStringLiteral("assetCardCoin"));
        setFixedSize(20, 20);
        connect(&CoinLogoCache::shared(), &CoinLogoCache::ready, this, [this](const QString &ready) {
            if (ready == url_)
                update();
        });
    }
    void setUrl(const std::optional<QString> &url)
    {
        const QString next = url.value_or(QString());
        if (next == url_)
            return;
        url_ = next;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        CoinLogoCache::shared().paint(p, QRectF(rect()), url_);
    }

private:
    QString url_;
};

void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

} // namespace

QString AssetCard::themeStyleSheet()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const QString text = hex(colors.textColor());
    // The sell button's style names its own button, so that it reaches no other push button.
    QString sell = colors.getSellButtonStyle();
    sell.replace(QStringLiteral("QPushButton"),
                 QStringLiteral("QPushButton#") + IntegrationKeys::getKey(IntegrationKey::buttonSell));
    return QStringLiteral("AssetCard { background: transparent; border: none; }"
                          "QLabel { background: transparent; color: %1; }"
                          "QLabel#assetCardAmount { font-weight: bold; }"
                          "PnlBandWidget QLabel { color: white; font-size: 12px; }"
                          "PnlBandWidget[darkText=\"true\"] QLabel { color: #0f172a; }"
                          "QToolButton#assetCardCheck { background: %2; color: white; border-radius: 4px; border: none; }")
               .arg(text, hex(colors.primaryColor()))
           + sell;
}

AssetCard::AssetCard(std::shared_ptr<MainState> state, ScreenServices services, Order order, bool selected,
                     bool showSellButton, Callbacks callbacks, QWidget *parent, Content content)
    : QFrame(parent), state_(std::move(state)), services_(std::move(services)), order_(std::make_shared<Order>(std::move(order))),
      lastGivenSelected_(selected), shownSelected_(selected), callbacks_(std::move(callbacks)), showSellButton_(showSellButton)
{
    setObjectName(IntegrationKeys::getKey(IntegrationKey::assetCard));
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(64);

    longPress_ = new QTimer(this);
    longPress_->setObjectName(QStringLiteral("longPressTimer"));
    longPress_->setSingleShot(true);
    longPress_->setInterval(kLongPressMs);
    connect(longPress_, &QTimer::timeout, this, &AssetCard::onLongPress);
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AssetCard::applyTheme);

    if (content == Content::built)
        ensureBuilt();
    else
        refresh();
}

void AssetCard::ensureBuilt()
{
    if (top_)
        return;
    // Before any child exists: the children are styled once, when first shown.
    setStyleSheet(themeStyleSheet());

    auto *column = new QVBoxLayout(this);
    // Inside the painted one-pixel border.
    column->setContentsMargins(1, 1, 1, 1);
    column->setSpacing(0);

    top_ = new QWidget(this);
    top_->setObjectName(QStringLiteral("assetCardTop"));
    auto *row = new QHBoxLayout(top_);
    row->setContentsMargins(10, 6, 10, 6);
    row->setSpacing(8);
    check_ = new QToolButton(top_);
    check_->setObjectName(QStringLiteral("assetCardCheck"));
    check_->setText(QStringLiteral("✓"));
    check_->setFixedSize(20, 20);
    check_->setVisible(shownSelected_);
    connect(check_, &QToolButton::clicked, this, [this] {
        setShownSelected(false);
        if (callbacks_.onSelected)
            callbacks_.onSelected(false);
    });
    row->addWidget(check_);
    coin_ = new CardCoin(order_->assetMetadata.logo, top_);
    row->addWidget(coin_);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    amount_ = new QLabel(top_);
    amount_->setObjectName(QStringLiteral("assetCardAmount"));
    value_ = new QLabel(top_);
    value_->setObjectName(QStringLiteral("assetCardValue"));
    lines->addWidget(amount_);
    lines->addWidget(value_);
    row->addLayout(lines, 1);
    sell_ = new QPushButton(top_);
    sell_->setObjectName(IntegrationKeys::getKey(IntegrationKey::buttonSell));
    sell_->setFixedHeight(28);
    sell_->setVisible(showSellButton_);
    sell_->setText(PortfolioTexts::pick(QStringLiteral("Sell"), QStringLiteral("Verkaufen")));
    connect(sell_, &QPushButton::clicked, this, &AssetCard::sell);
    row->addWidget(sell_);
    column->addWidget(top_, 1);

    const PnlBand band = PnlBand::create(this, column, QStringLiteral("assetCardPnlBar"), QStringLiteral("assetCardPnlEuro"),
                                         QStringLiteral("assetCardPnl"));
    bar_ = band.band;
    date_ = band.date;
    pnlEuro_ = band.pnlEuro;
    pnl_ = band.pnl;

    drawn_ = false;
    refresh();
    if (isVisible()) {
        // On screen already: lay out and show the content now, so that it is in the next frame rather
        // than one later (a layout shows new children only through a queued call).
        column->activate();
        top_->show();
        bar_->show();
    }
}

void AssetCard::update(const Order &order, bool selected)
{
    // A fresh object: a details screen still open on the old one keeps editing its own.
    order_ = std::make_shared<Order>(order);
    if (selected != lastGivenSelected_) {
        lastGivenSelected_ = selected;
        shownSelected_ = selected;
    }
    if (coin_)
        static_cast<CardCoin *>(coin_)->setUrl(order_->assetMetadata.logo);
    refresh();
}

void AssetCard::applyTheme()
{
    if (!top_) {
        refresh();
        QWidget::update();
        return;
    }
    setStyleSheet(themeStyleSheet());
    sell_->setText(PortfolioTexts::pick(QStringLiteral("Sell"), QStringLiteral("Verkaufen")));
    drawn_ = false; // the theme's colours and formats: everything is drawn anew
    refresh();
}

QColor AssetCard::borderColour() const
{
    const ColorNotifier &colors = ColorNotifier::shared();
    return shownCheck_ ? colors.primaryColor() : colors.getContainerBorder();
}

QColor AssetCard::bandColour() const
{
    return shown_.pnlColour;
}

void AssetCard::refresh()
{
    const QString symbol = state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencySymbol() : QString();
    const AssetCardText text = AssetCardText::of(*order_, symbol, state_->userOverview.hideBalance);
    if (!top_) {
        // Nothing built yet: the texts are set when it is; the frame shows the tag's colour already.
        const bool recolour = text.cardColour != shown_.cardColour || shownSelected_ != shownCheck_;
        shown_ = text;
        shownCheck_ = shownSelected_;
        if (recolour)
            QWidget::update();
        return;
    }
    // Only what differs is set: the same answer again costs no relayout and no repaint.
    setTextIfChanged(amount_, text.amount);
    setTextIfChanged(value_, text.value);
    setTextIfChanged(date_, text.date);
    setTextIfChanged(pnlEuro_, text.pnlEuro);
    setTextIfChanged(pnl_, text.pnl);
    if (check_->isHidden() == shownSelected_)
        check_->setVisible(shownSelected_);
    bar_->setColour(text.pnlColour);
    const bool repaint = !drawn_ || text.cardColour != shown_.cardColour || shownSelected_ != shownCheck_;
    shown_ = text;
    shownCheck_ = shownSelected_;
    drawn_ = true;
    if (repaint)
        QWidget::update();
}

void AssetCard::paintEvent(QPaintEvent *)
{
    if (!top_ && !buildPosted_) {
        // Painted before the grid asked for its content (a path it does not watch moved it into view):
        // the content follows right after this frame.
        buildPosted_ = true;
        QMetaObject::invokeMethod(this, &AssetCard::ensureBuilt, Qt::QueuedConnection);
    }
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(borderColour(), 1));
    p.setBrush(shown_.cardColour);
    p.drawRoundedRect(box, 8, 8);
}

void AssetCard::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        longPressed_ = false;
        longPress_->start();
    }
    QFrame::mousePressEvent(event);
}

void AssetCard::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const bool wasLong = longPressed_ || !longPress_->isActive();
        longPress_->stop();
        longPressed_ = false;
        // A press held long enough has already selected; releasing it must not also open the position.
        if (!wasLong && rect().contains(event->position().toPoint()))
            open();
    }
    QFrame::mouseReleaseEvent(event);
}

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
    auto callbacks = callbacks_;
    runFor(this, services_.opens().openPositionDetails(services_, state_, order_), [this, callbacks](const QVariant &result) {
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

void AssetCard::sell()
{
    if (!services_.navigator)
        return;
    auto callbacks = callbacks_;
    runFor(this, services_.opens().openSell(services_, state_, *order_), [callbacks](const QVariant &result) {
        debugLog(QStringLiteral("ReturnValue: ") + result.toString());
        if (result.toString() == QLatin1String("sold") && callbacks.onSold)
            callbacks.onSold();
        // Removed in the details opened from the sell page: the card shows a position that is gone.
        if (result.toString() == QLatin1String("deleted") && callbacks.onDeleted)
            callbacks.onDeleted();
    });
}
