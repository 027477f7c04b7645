/*
 * Shows the backend's packages in a grid that is rebuilt as a whole whenever its content changes.
 * The constructor lays out the info card, the grid's host and the "No connection" text, then calls
 * load(). load() goes through showPackages() twice, first with placeholders and then with the
 * answer, or with an empty list when the request failed. applyGridShape() sets the columns and
 * cell shape after each rebuild and each resize. The grid's host and the "No connection" text
 * trade places: one is hidden while the other is meant to be seen.
 */
#include "ui/packages/asset_package_page.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/packages/package_rules.h"
#include "ui/packages/ticker_info_package_card.h"
#include "ui/widgets/aspect_ratio_grid_layout.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/kit/scroll_body.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/no_connection_widget.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

using PortfolioTexts::pick;

AssetPackagePage::AssetPackagePage(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(mainState)), services_(std::move(services))
{
    setObjectName(QStringLiteral("AssetPackagePage"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new PushedPageBar(services_.navigator, pick(QStringLiteral("Asset Package"), QStringLiteral("Asset Paket")),
                                        false, this));

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("packageScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(16, 8, 16, 16);
    bodyColumn->setSpacing(12);

    infoCard_ = new QFrame(body);
    infoCard_->setObjectName(QStringLiteral("packageInfoCard"));
    auto *infoRow = new QHBoxLayout(infoCard_);
    infoRow->setContentsMargins(14, 12, 14, 12);
    infoText_ = new QLabel(
        pick(QStringLiteral("These packages are randomly packaged to make it easier to buy multiple coins in one interaction. These "
                            "packages are not financial advice and randomly picked. Research each asset and check if this package "
                            "fits with your risk profile."),
             QStringLiteral("Diese Asset Pakete werden zufällig zusammengestellt, sodass der Kauf mehrerer Assets einfacher ist. Bei "
                            "diesen Paketen handelt es sich NICHT um Empfehlungen des Tavolin. Überprüfen sie die Assets des Pakets "
                            "welches erworben werden soll und ob dieses Paket ihrem Risiko entspricht. ")),
        infoCard_);
    infoText_->setObjectName(QStringLiteral("packageInfoText"));
    infoText_->setWordWrap(true);
    infoRow->addWidget(infoText_, 1);
    info_ = new QToolButton(infoCard_);
    info_->setObjectName(QStringLiteral("packageInfoButton"));
    info_->setText(QStringLiteral("i"));
    // A fixed square of 32, whose border radius of 16 in applyColours() makes it a circle.
    info_->setFixedSize(32, 32);
    // Without a navigator the click does nothing. The result of the opened page is of no interest
    // here, hence the empty callback.
    connect(info_, &QToolButton::clicked, this, [this] {
        if (services_.navigator)
            runFor(this, services_.opens().openHelpfulLinks(services_, state_), [](const QVariant &) {});
    });
    infoRow->addWidget(info_, 0, Qt::AlignTop);
    bodyColumn->addWidget(infoCard_);

    // The grid has a host widget of its own, so that a failed load can hide all cards with one
    // call.
    gridHost_ = new QWidget(body);
    grid_ = new AspectRatioGridLayout(gridHost_);
    grid_->setSpacings(PackageRules::kCellSpacing, PackageRules::kCellSpacing);
    grid_->setAspectRatio(PackageRules::kCellAspectRatio);
    bodyColumn->addWidget(gridHost_);
    noConnection_ = new NoConnectionWidget(std::nullopt, body);
    noConnection_->setVisible(false);
    bodyColumn->addWidget(noConnection_);
    bodyColumn->addStretch(1);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // Looks the scroll area up by name and styles the info card, so both must exist by now.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &AssetPackagePage::applyColours);
    debugLog(QStringLiteral("Page shown: AssetPackagePage"));
    // Comes last: even before an answer arrives, load() puts placeholders into the grid and
    // touches the "No connection" text.
    load();
}

void AssetPackagePage::load()
{
    phase_ = Phase::loading;
    // Placeholders go in before the request starts, so the page is never blank while waiting. The
    // call also hides the "No connection" text.
    showPackages(TickerInfoPackage::emptyList(), true);
    runFor(
        this, state_->backendAPI->getTickerInfoPackages(),
        [this](const QList<TickerInfoPackage> &packages) {
            phase_ = Phase::loaded;
            debugLog(QStringLiteral("Asset packages loaded: %1").arg(packages.size()));
            // An empty answer still counts as loaded: the grid stays visible with no cards, and
            // the "No connection" text stays hidden.
            showPackages(packages, false);
        },
        [this](const std::exception &e) {
            // Nothing to buy from: the grid gives way to the "No connection" text.
            phase_ = Phase::failed;
            debugLog(QStringLiteral("Asset packages failed: ") + QString::fromUtf8(e.what()));
            // Must come before the two calls below: showPackages() makes the grid visible and
            // hides the text, which would undo them.
            showPackages({}, false);
            gridHost_->setVisible(false);
            noConnection_->setVisible(true);
        });
}

void AssetPackagePage::showPackages(const QList<TickerInfoPackage> &packages, bool placeholders)
{
    // takeAt(0) removes the first item and the others move up, so the loop ends once the layout is
    // empty.
    while (QLayoutItem *item = grid_->takeAt(0)) {
        // Deleting a layout item does not delete its widget, so the card is removed separately.
        // deleteLater() waits for the event loop, which keeps a card alive while one of its own
        // events is still being handled.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    // The old cards are about to go, so their pointers are dropped before the new ones are added.
    cards_.clear();
    for (const TickerInfoPackage &package : packages) {
        auto *card = new TickerInfoPackageCard(package, state_, services_, placeholders, gridHost_);
        grid_->addWidget(card);
        cards_.append(card);
    }
    gridHost_->setVisible(true);
    noConnection_->setVisible(false);
    // New cards need the column count and cell shape worked out again, even when the window has
    // not changed size.
    applyGridShape();
}

void AssetPackagePage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    applyGridShape();
}

void AssetPackagePage::applyGridShape()
{
    // The column count follows the whole window's width, while the cell width below follows the
    // space the grid really has.
    const int windowWidth = window() ? window()->width() : width();
    const int columns = PackageRules::columns(windowWidth);
    grid_->setColumns(columns);
    // Cells keep their shape of 1.1 : 1 unless that would cut a card's content; then they grow taller.
    const int available = std::max(1, gridHost_->width());
    // The gaps between the columns come off first. With, say, 1000 pixels, 3 columns and a spacing
    // of 20, a cell is (1000 - 40) / 3 = 320 wide. The column count is a divisor and must be at
    // least 1.
    const double cellWidth = double(available - (columns - 1) * PackageRules::kCellSpacing) / columns;
    // The ratio is width to height, so a smaller one makes a taller cell. At a width of 320 and a
    // minimum height of, say, 400 the ratio drops to 0.8, and 320 / 0.8 gives exactly 400.
    grid_->setAspectRatio(std::min(PackageRules::kCellAspectRatio, cellWidth / TickerInfoPackageCard::kMinimumHeight));
    // Drops the layout's cached sizes, so the new columns and ratio are used in the next pass.
    grid_->invalidate();
}

void AssetPackagePage::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    // The selector covers the viewport and the body inside it; both lie over the page and would
    // hide its palette colour.
    findChild<QScrollArea *>(QStringLiteral("packageScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }")
                            .arg(colors.background().name(QColor::HexArgb)));
    // Set on the info card alone, so the plain QLabel and QToolButton rules do not reach the
    // package cards.
    infoCard_->setStyleSheet(QStringLiteral("QFrame#packageInfoCard { background: %1; border: 1px solid %2; border-radius: 14px; }"
                                            "QLabel { color: %3; background: transparent; }"
                                            "QToolButton { color: %3; border: 1px solid %2; border-radius: 16px; font-weight: 700; }")
                                 .arg(colors.assetCardColor().name(QColor::HexArgb), colors.getContainerBorder().name(QColor::HexArgb),
                                      colors.textColor().name(QColor::HexArgb)));
}
