/*
 * Shows the watched wallet addresses as tiles under a button for adding one and a tile with the
 * total. The constructor builds the frame, fills it with skeleton tiles and then asks the backend
 * for the addresses. An answer goes through showEntries(), which replaces the tiles and the total
 * together; a failure goes through showNoConnection(), which removes the whole scroll area for
 * good. Later code therefore has to know which of the two happened before it touches the widgets
 * inside.
 */
#include "ui/wallet/wallet_assets.h"

#include "core/debug_log.h"
#include "l10n/app_localizations.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/wallet/add_wallet_asset.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/no_connection_widget.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int kPlaceholders = 8;

// Draws a plus sign in logical units on a pixmap sized for the screen. At size 40 and a pixel
// ratio of 2 the pixmap has 80 by 80 device pixels, and the strokes are 4 thick and run from 6 to
// 34 through the centre at 20.
QIcon plusIcon(const QColor &color, int size)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    // Must be set before the painter starts: it makes the painter work in logical units, so the
    // coordinates below need no scaling.
    pixmap.setDevicePixelRatio(ratio);
    // A new pixmap has undefined content; without the fill, leftovers could show around the sign.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, size / 10.0, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(size / 2.0, size * 0.15), QPointF(size / 2.0, size * 0.85));
    p.drawLine(QPointF(size * 0.15, size / 2.0), QPointF(size * 0.85, size / 2.0));
    return QIcon(pixmap);
}

// Three dots one above the other; the tile's "more" mark has no action.
class MoreMark : public QWidget
{
public:
    explicit MoreMark(QWidget *parent) : QWidget(parent) { setFixedSize(20, 28); }

protected:
    // The colour is read at each paint, so a repaint is enough to follow a theme change.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(ColorNotifier::shared().textColorGrey());
        // The centres lie at 7, 14 and 21, which leaves the same margin above and below in the
        // fixed height of 28.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(width() / 2.0, 7.0 + i * 7.0), 2.0, 2.0);
    }
};

// Builds one tile; the caller puts it into a layout. The object names set here are what the page's
// style sheet selects on, so a changed name loses its colours. A default-made entry passes through
// the same code and gives the shape of a placeholder.
QWidget *entryTile(const WalletEntry &entry, const QString &symbol, bool hideBalance, QWidget *parent)
{
    auto *tile = new QFrame(parent);
    tile->setObjectName(QStringLiteral("walletTile"));
    tile->setMinimumHeight(64);
    auto *row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 8, 8, 8);
    row->setSpacing(12);
    row->addWidget(new CircularCoinImage(entry.logo, 40, 40, tile));
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto *address = new QLabel(entry.address, tile);
    address->setObjectName(QStringLiteral("walletAddress"));
    // Lets the user mark the address and copy it.
    address->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QFont small = address->font();
    small.setPixelSize(11);
    address->setFont(small);
    auto *detail = new QLabel(WalletEntries::detailLine(entry, symbol, hideBalance), tile);
    detail->setObjectName(QStringLiteral("walletDetail"));
    texts->addWidget(address);
    texts->addWidget(detail);
    // The texts take all the spare width, which keeps the mark at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(new MoreMark(tile));
    return tile;
}

} // namespace

WalletAssets::WalletAssets(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(QStringLiteral("WalletAssets"));
    debugLog(QStringLiteral("Page shown: WalletAssets"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PushedPageBar(services_.navigator, QStringLiteral("Wallet Assets"), true, this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("walletScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll);
    auto *centre = new QHBoxLayout(body_);
    auto *content = new QWidget(body_);
    content->setMaximumWidth(900);
    centre->addWidget(content, 1);
    list_ = new QVBoxLayout(content);
    list_->setContentsMargins(16, 12, 16, 16);
    list_->setSpacing(10);

    const AppLocalizations &texts = AppLocalizations::current();
    // The parent matters: showEntries() finds the content widget for new tiles by asking this
    // button for its parent.
    add_ = new QPushButton(plusIcon(ColorNotifier::shared().textColor(), 40), texts.addAsset(), content);
    add_->setObjectName(QStringLiteral("addWalletTile"));
    add_->setIconSize(QSize(40, 40));
    add_->setMinimumHeight(84);
    add_->setCursor(Qt::PointingHandCursor);
    connect(add_, &QPushButton::clicked, this, &WalletAssets::openAdd);
    list_->addWidget(add_);

    auto *totalTile = new QFrame(content);
    totalTile->setObjectName(QStringLiteral("walletTotalTile"));
    auto *totalColumn = new QVBoxLayout(totalTile);
    total_ = new QLabel(totalTile);
    total_->setObjectName(QStringLiteral("walletTotal"));
    total_->setAlignment(Qt::AlignCenter);
    QFont large = total_->font();
    large.setPixelSize(30);
    large.setBold(true);
    total_->setFont(large);
    auto *caption = new QLabel(texts.total(), totalTile);
    caption->setAlignment(Qt::AlignCenter);
    totalColumn->addWidget(total_);
    totalColumn->addWidget(caption);
    list_->addWidget(totalTile);
    // Stays the last item of the list, so that a few tiles gather at the top instead of spreading
    // over the height.
    list_->addStretch(1);
    scroll->setWidget(body_);
    column->addWidget(scroll, 1);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &WalletAssets::applyColours);

    QList<WalletEntry> placeholders;
    for (int i = 0; i < kPlaceholders; ++i)
        placeholders.append(WalletEntry{});
    // The placeholders go in before the request starts. In the other order an answer that came at
    // once would be overwritten by them.
    showEntries(placeholders, true);
    runFor(this, state_->backendAPI->getWalletAddresses(), [this](const Json &page) {
        phase_ = Phase::shown;
        showEntries(WalletEntries::fromPage(page), false);
        debugLog(QStringLiteral("Wallet addresses shown: ") + QString::number(entries_.size()));
    }, [this](const std::exception &e) {
        debugLog(QStringLiteral("Wallet addresses could not be loaded: ") + QString::fromUtf8(e.what()));
        showNoConnection();
    });
}

// Replaces all tiles and the total. It uses add_ and total_ without a check, so it must not run
// after showNoConnection() has cleared them.
void WalletAssets::showEntries(const QList<WalletEntry> &entries, bool placeholders)
{
    // Deleting a widget also takes it out of its layout, so afterwards the list again holds just
    // the two fixed tiles and the stretch, and counting can start afresh.
    for (QWidget *tile : std::as_const(tiles_))
        delete tile;
    tiles_.clear();
    // Placeholders are drawn but not stored: while loading, entries_ is empty and the total is
    // worked out from no entries.
    entries_ = placeholders ? QList<WalletEntry>() : entries;
    const QString symbol = state_->exchangeAPI()->getBaseCurrencySymbol();
    total_->setText(WalletEntries::totalText(entries_, symbol, state_->userOverview.hideBalance));
    QWidget *content = add_->parentWidget();
    // Tiles go after the add and total tiles, before the closing stretch.
    int at = 2;
    // With three entries the tiles take positions 2, 3 and 4 in the order given, and the stretch
    // moves to 5.
    for (const WalletEntry &entry : entries) {
        QWidget *tile = entryTile(entry, symbol, state_->userOverview.hideBalance, content);
        QWidget *shown = tile;
        if (placeholders)
            shown = new AppSkeletonizer(tile, true, content);
        list_->insertWidget(at++, shown);
        // For a placeholder this is the wrapper, not the inner tile: the list keeps the widget
        // that sits in the layout.
        tiles_.append(shown);
    }
    applyColours();
}

// A one-way step: the scroll area goes with all it contains, and nothing here builds it again.
void WalletAssets::showNoConnection()
{
    phase_ = Phase::noConnection;
    // QScrollArea::setWidget() made body_ a child of the viewport, so the scroll area is two
    // parents up.
    auto *scroll = body_->parentWidget() ? body_->parentWidget()->parentWidget() : nullptr;
    auto *column = qobject_cast<QVBoxLayout *>(layout());
    if (!column || !scroll)
        return;
    // The tiles are destroyed along with the scroll area; pointers left in the list would dangle.
    tiles_.clear();
    column->removeWidget(scroll);
    scroll->deleteLater();
    // The button dies later, when the event loop handles deleteLater(). Cleared now, the pointer
    // makes applyColours() skip the icon when the theme changes afterwards.
    add_ = nullptr;
    total_ = nullptr;
    column->addWidget(new NoConnectionWidget(std::nullopt, this), 1);
}

// The navigator is checked before the form is created, because the form is made without a parent
// and would have nobody to take it over.
void WalletAssets::openAdd()
{
    if (!services_.navigator)
        return;
    runFor(this, services_.navigator->push(new AddWalletAsset(state_, services_)), [](const QVariant &) {});
}

void WalletAssets::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString card = colors.assetCardColor().name(QColor::HexArgb);
    const QString text = colors.textColor().name(QColor::HexArgb);
    const QString grey = colors.textColorGrey().name(QColor::HexArgb);
    const QString border = colors.getContainerBorder().name(QColor::HexArgb);
    // The rule with the object name is more specific than the one for all labels, so the address
    // stays grey while other labels take the text colour. The arguments fill %1 to %4 in the order
    // card, text, grey, border.
    setStyleSheet(QStringLiteral("QLabel { color: %2; background: transparent; }"
                                 "QLabel#walletAddress { color: %3; }"
                                 "QFrame#walletTile, QFrame#walletTotalTile { background: %1; border: 1px solid %4; border-radius: 14px; }"
                                 "QPushButton#addWalletTile { background: %1; color: %2; border: 1px solid %4; border-radius: 14px;"
                                 " font-size: 18px; font-weight: 600; padding: 10px; }")
                      .arg(card, text, grey, border));
    // The icon is a finished picture that a style sheet cannot recolour, so it is drawn again in
    // the new text colour.
    if (add_)
        add_->setIcon(plusIcon(colors.textColor(), 40));
}
