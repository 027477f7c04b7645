#include "ui/portfolio/meine_assets.h"

#include "ui/kit/screen_openers.h"
#include "ui/portfolio/add_asset.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/nav/navigator.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/portfolio/asset_total_value_widget.h"
#include "ui/portfolio/meine_assets_rules.h"
#include "ui/portfolio/not_realized_profit_and_loss.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/kit/run_for.h"
#include "ui/kit/scroll_body.h"
#include "ui/widgets/tab_app_bar.h"
#include "ui/kit/app_bar.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_title_widget.h"
#include "ui/widgets/deposit_button.h"
#include "ui/widgets/select_exchange_widget.h"

#include <QCoro/QCoroTimer>

#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using PortfolioTexts::pick;

QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

QString mapText(const AmountMap &map)
{
    QStringList parts;
    for (const auto &[asset, amount] : map)
        parts << asset + QStringLiteral(": ") + QString::number(amount);
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// One relayed order query, i × 5 s after the backend's answer. It needs nothing of the page, so it runs
// to its end also when the page has closed; what it learns is only logged.
QCoro::Task<void> querySyncedOrder(Delay delay, std::shared_ptr<IExchangeAPI> connector, QString orderId,
                                   std::chrono::milliseconds after)
{
    QCoro::Task<void> waiting = delay(after);
    co_await std::move(waiting);
    QCoro::Task<HttpResponse> query = connector->getOrderInfo(orderId);
    const HttpResponse answer = co_await std::move(query);
    debugLog(QStringLiteral("Synced ") + QString::fromUtf8(answer.body));
}

// The open orders one after another; the first failure ends the rest.
QCoro::Task<void> queryOpenOrders(std::shared_ptr<BackendAPI> backend, std::shared_ptr<IExchangeAPI> connector)
{
    QCoro::Task<Json> listing = backend->getOpenOrderList();
    const Json list = co_await std::move(listing);
    if (!list.is_array())
        co_return;
    for (const Json &entry : list) {
        const QString id = entry.contains("orderId") && entry.at("orderId").is_string()
                               ? QString::fromStdString(entry.at("orderId").get<std::string>())
                               : QString();
        debugLog(QStringLiteral("OrderId: ") + id + QStringLiteral("\nOpenOrder: ") + QString::fromStdString(entry.dump()));
        QCoro::Task<HttpResponse> query = connector->getOrderInfo(id);
        co_await std::move(query);
    }
}

Delay delayOf(const ScreenServices &services)
{
    if (services.delay)
        return services.delay;
    return [](std::chrono::milliseconds duration) -> QCoro::Task<void> { return QCoro::sleepFor(duration); };
}

// The header band in the selected exchange's tint.
class AssetsHeader : public QWidget
{
public:
    explicit AssetsHeader(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("meineAssetsHeader")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        SelectExchangeWidget::paintExchangeBoxDecoration(p, rect());
    }
};

} // namespace

MeineAssets::MeineAssets(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services))
{
    setObjectName(QStringLiteral("MeineAssets"));
    setAutoFillBackground(true);
    positionsSession_ = state_->sessionId();

    // 1. Sort items, sort choice and the search text kept for this sign-in.
    sortItems_ = FilterItem::filterItems();
    sortItem_ = state_->appPrefs.getMeineAssetsSort();
    if (!sortItem_)
        sortItem_ = sortItems_.value(2);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const TabAppBar bar = TabAppBar::create(state_, [this] { redraw(); }, [this] { onExchangeChanged(); }, this);
    title_ = bar.title;
    column->addWidget(bar.bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("meineAssetsScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 16);
    bodyColumn->setSpacing(10);
    buildHeader(body);
    bodyColumn->addWidget(header_);

    auto *content = new QWidget(body);
    content->setMaximumWidth(2600);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(16, 0, 16, 0);
    contentColumn->setSpacing(8);

    // Search field with its clear button.
    auto *searchRow = new QHBoxLayout;
    search_ = new QLineEdit(content);
    search_->setObjectName(QStringLiteral("searchAssetsTextField"));
    search_->setPlaceholderText(pick(QStringLiteral("Search assets..."), QStringLiteral("Assets suchen...")));
    searchIcon_ = search_->addAction(QIcon(), QLineEdit::LeadingPosition);
    search_->setText(state_->userOverview.assetSearchText);
    search_->setMinimumHeight(36);
    clear_ = new QToolButton(content);
    clear_->setObjectName(QStringLiteral("clearSearchButton"));
    clear_->setText(QStringLiteral("✕"));
    connect(clear_, &QToolButton::clicked, this, [this] {
        search_->clear(); // also runs the debounce, which stores the empty text and loads again
        loadDataForWidget();
    });
    searchRow->addWidget(search_, 1);
    searchRow->addWidget(clear_);
    contentColumn->addLayout(searchRow);

    // Title row with the refresh button.
    auto *titleRow = new QHBoxLayout;
    myAssets_ = new QLabel(pick(QStringLiteral("My"), QStringLiteral("Meine")) + QStringLiteral(" Assets"), content);
    myAssets_->setObjectName(QStringLiteral("myAssetsTitle"));
    refresh_ = new QToolButton(content);
    refresh_->setObjectName(QStringLiteral("refreshAssetsButton"));
    connect(refresh_, &QToolButton::clicked, this, [this] {
        debugLog(QStringLiteral("Refresh Assets"));
        loadDataForWidget();
        ++refreshCounter_;
        redraw();
    });
    titleRow->addWidget(myAssets_);
    titleRow->addStretch(1);
    titleRow->addWidget(refresh_);
    contentColumn->addLayout(titleRow);

    auto *divider = new QFrame(content);
    divider->setObjectName(QStringLiteral("meineAssetsDivider"));
    divider->setFixedHeight(1);
    contentColumn->addWidget(divider);

    // Sort choice and direction, right-aligned.
    auto *sortRow = new QHBoxLayout;
    sort_ = new QComboBox(content);
    sort_->setObjectName(QStringLiteral("meineAssetsSort"));
    for (const FilterItemPtr &item : std::as_const(sortItems_))
        sort_->addItem(item->name, item->key);
    sort_->setCurrentIndex(std::max(0, int(sort_->findData(sortItem_->key))));
    connect(sort_, &QComboBox::activated, this, &MeineAssets::chooseSort);
    direction_ = new QToolButton(content);
    direction_->setObjectName(QStringLiteral("sortDirectionButton"));
    connect(direction_, &QToolButton::clicked, this, &MeineAssets::flipDirection);
    sortRow->addStretch(1);
    sortRow->addWidget(sort_);
    sortRow->addWidget(direction_);
    contentColumn->addLayout(sortRow);

    AssetCardGrid::Options options;
    options.selection = &selection_;
    options.onRefresh = [this] { loadDataForWidget(); };
    options.onSelectionChanged = [this](const Order &) {
        // A card hands in the copy it was built with; the list's latest entry is the one that counts.
        selection_ = MeineAssetsRules::freshSelection(selection_, positions_);
        redraw();
    };
    options.showHelpCard = true;
    grid_ = new AssetCardGrid(state_, services_, options, content);
    contentColumn->addWidget(grid_);
    contentColumn->addStretch(1);
    bodyColumn->addWidget(content);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    // The selection sheet at the window's bottom.
    sheet_ = new QWidget(this);
    sheet_->setObjectName(QStringLiteral("selectedOrdersWidget"));
    sheet_->setAttribute(Qt::WA_StyledBackground);
    auto *sheetRow = new QHBoxLayout(sheet_);
    sheetRow->setContentsMargins(16, 10, 16, 10);
    sheetText_ = new QLabel(sheet_);
    sheetText_->setObjectName(QStringLiteral("selectedOrdersText"));
    sheetText_->setWordWrap(true);
    auto *deselect = new QPushButton(pick(QStringLiteral("deselect"), QStringLiteral("auswahl aufheben")), sheet_);
    deselect->setObjectName(QStringLiteral("deselectButton"));
    deselect->setFlat(true);
    connect(deselect, &QPushButton::clicked, this, [this] {
        selection_.clear();
        redraw();
    });
    auto *batch = new QPushButton(QStringLiteral("Batch Verkauf"), sheet_);
    batch->setObjectName(QStringLiteral("batchSellButton"));
    batch->setFlat(true);
    connect(batch, &QPushButton::clicked, this, &MeineAssets::openBatchSell);
    sheetRow->addWidget(sheetText_, 1);
    sheetRow->addWidget(deselect);
    sheetRow->addWidget(batch);
    column->addWidget(sheet_);

    // 2. The first load; its count goes to the listeners of the user's data.
    loadDataForWidget();
    // 3. The search debounce.
    connect(search_, &QLineEdit::textChanged, this, &MeineAssets::onSearchEdited);
    // 4.-6. The periodic reload and the two order checks.
    startTimer();
    checkForNewFulfilledOrders();
    checkForNotSyncedOrders();
    // 7. One more load shortly after opening, when the exchange has settled.
    runFor(this, services_.wait(kFirstReloadDelay), [this] { loadDataForWidget(); });
    // 8. A money action ended placed or unknown (here or on a page above): the positions may differ.
    connect(&state_->userOverview, &UserOverview::figuresChanged, this, &MeineAssets::loadDataForWidget);
    // 9. Another session (exchange chosen anywhere, key pair deleted, base currency): its positions.
    connect(&state_->session, &Session::changed, this, &MeineAssets::onExchangeChanged);

    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &MeineAssets::applyColours);
}

void MeineAssets::buildHeader(QWidget *body)
{
    header_ = new AssetsHeader(body);
    const QScreen *screen = QGuiApplication::primaryScreen();
    header_->setFixedHeight(MeineAssetsRules::headerHeight(screen ? screen->size().height() : 800));
    auto *column = new QVBoxLayout(header_);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(10);
    auto *inner = new QWidget(header_);
    inner->setMaximumWidth(1100);
    auto *innerColumn = new QVBoxLayout(inner);
    innerColumn->setContentsMargins(0, 0, 0, 0);
    innerColumn->setSpacing(10);
    // The figures are built with the counter of the page's first load (started by the constructor after
    // this), so they load once for it, not once when built and again when that load bumps the counter.
    const int firstLoad = refreshCounter_ + 1;
    notRealized_ = new NotRealizedProfitAndLoss(state_, services_, firstLoad, inner);
    innerColumn->addWidget(notRealized_);
    auto *panel = new QWidget(inner);
    panel->setObjectName(QStringLiteral("totalValuePanel"));
    panel->setAttribute(Qt::WA_StyledBackground);
    auto *panelColumn = new QVBoxLayout(panel);
    totalValue_ = new AssetTotalValueWidget(state_, services_, exchangeName(), ColorNotifier::shared().textColor(),
                                            Qt::AlignHCenter, firstLoad, panel);
    panelColumn->addWidget(totalValue_);
    innerColumn->addWidget(panel);
    // Centred and as wide as the header allows, up to its maximum.
    auto *innerRow = new QHBoxLayout;
    innerRow->addStretch(0);
    innerRow->addWidget(inner, 1);
    innerRow->addStretch(0);
    column->addLayout(innerRow);
    column->addStretch(1);
    addAsset_ = new QToolButton(header_);
    addAsset_->setObjectName(QStringLiteral("addAssetButton"));
    addAsset_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addAsset_->setText(QStringLiteral("+\n") + pick(QStringLiteral("Add asset"), QStringLiteral("Asset hinzufügen")));
    addAsset_->setMinimumSize(110, 60);
    connect(addAsset_, &QToolButton::clicked, this, &MeineAssets::openAddAsset);
    column->addWidget(addAsset_, 0, Qt::AlignHCenter);
}

QString MeineAssets::exchangeName() const
{
    return state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
}

void MeineAssets::loadDataForWidget()
{
    startLoad(true);
}

void MeineAssets::startLoad(bool refreshBalance)
{
    const quint64 generation = ++loadGeneration_;
    AssetQuery query;
    query.exchangeName = exchangeName();
    query.search = state_->userOverview.assetSearchText;
    query.sort = MeineAssetsRules::sortText(sortItem_ ? sortItem_->key : QString(), ascending_);
    loading_ = true;
    runFor(
        this, state_->backendAPI->getAssets(query),
        [this, generation](const QList<Order> &orders) {
            if (generation != loadGeneration_)
                return; // an older load finishing late: the newer one decides what is shown
            loading_ = false;
            loadFailed_ = false;
            positions_ = orders;
            // The selection is of positions, not of the copies taken when they were picked.
            selection_ = MeineAssetsRules::freshSelection(selection_, positions_);
            QStringList assets;
            for (const Order &order : orders)
                assets << order.asset;
            debugLog(QStringLiteral("Assets shown: %1 (%2)").arg(orders.size()).arg(assets.join(QStringLiteral(", "))));
            if (!firstLoadCounted_) {
                firstLoadCounted_ = true;
                state_->userOverview.setAssetPositions(orders.size());
            }
            if (noAssetsCheckPending_)
                checkIfNoAssetsTrackedYet();
            redraw();
        },
        [this, generation](const std::exception &e) {
            if (generation != loadGeneration_)
                return;
            debugLog(QStringLiteral("Error loading assets: ") + QString::fromUtf8(e.what()));
            loading_ = false;
            loadFailed_ = true;
            // The first load's count is only passed on when it succeeds.
            firstLoadCounted_ = true;
            noAssetsCheckPending_ = false;
            redraw();
        });
    if (refreshBalance)
        updateAccountBalance();
    ++refreshCounter_;
    redraw();
}

void MeineAssets::updateAccountBalance()
{
    auto connector = state_->exchangeAPI();
    if (!connector)
        return;
    // The map belongs to the session it was read for; an answer for one replaced meanwhile is dropped.
    const quint64 session = state_->sessionId();
    runFor(
        this, connector->getAccountBalanceMap(),
        [this, session](const AmountMap &map) {
            if (!state_->isCurrentSession(session))
                return;
            state_->userOverview.accountBalanceMap = map;
            if (state_->userOverview.assetSearchText.isEmpty()) {
                noAssetsCheckPending_ = true;
                if (!loading_)
                    checkIfNoAssetsTrackedYet();
            }
        },
        [this, session](const std::exception &e) {
            debugLog(QStringLiteral("Error updating account balance: ") + QString::fromUtf8(e.what()));
            // Unknown, not empty: an empty map would read as "nothing held" and mark every position unfunded.
            if (state_->isCurrentSession(session))
                state_->userOverview.accountBalanceMap.reset();
        });
}

void MeineAssets::checkIfNoAssetsTrackedYet()
{
    noAssetsCheckPending_ = false;
    if (loadFailed_ || !positions_.isEmpty())
        return;
    debugLog(QStringLiteral("User is not tracking any assets for ") + exchangeName());
    const AmountMap holdings = state_->userOverview.getAccountBalanceMap();
    if (!holdings.isEmpty())
        debugLog(QStringLiteral("USER has holdings: ") + mapText(holdings));
}

void MeineAssets::startTimer()
{
    debugLog(QStringLiteral("Refresh all assets timer"));
    scheduleReload();
}

void MeineAssets::scheduleReload()
{
    // A chain of waits rather than a QTimer, so that tests drive it through the delay source; the chain
    // ends with the page.
    runFor(this, services_.wait(kReloadInterval), [this] {
        loadDataForWidget();
        scheduleReload();
    });
}

void MeineAssets::onSearchEdited()
{
    const quint64 generation = ++searchGeneration_;
    redraw();
    runFor(this, services_.wait(kSearchDebounce), [this, generation] {
        if (generation != searchGeneration_)
            return; // another key came within the debounce
        state_->userOverview.assetSearchText = search_->text();
        redraw();
        loadDataForWidget();
    });
}

void MeineAssets::checkForNotSyncedOrders()
{
    debugLog(QStringLiteral("Checking for unsynced orders"));
    auto connector = state_->exchangeAPI();
    if (!connector)
        return;
    const Delay delay = delayOf(services_);
    runFor(this, state_->backendAPI->getUnsyncedOrders(connector->getExchangeName()),
           [delay, connector](const UnsyncedOrdersObject &unsynced) {
               qint64 i = 1;
               for (const QString &id : unsynced.exchangeOrderIds) {
                   // Each query stands alone: one failing (a connector without order queries) ends only itself.
                   runFor(qApp, querySyncedOrder(delay, connector, id, kSyncQuerySpacing * i), [] {});
                   ++i;
               }
           });
}

void MeineAssets::checkForNewFulfilledOrders()
{
    debugLog(QStringLiteral("Checking for orders that have been fulfilled"));
    auto connector = state_->exchangeAPI();
    if (!connector)
        return;
    runFor(qApp, queryOpenOrders(state_->backendAPI, connector), [] {});
}

void MeineAssets::chooseSort(int index)
{
    if (index < 0 || index >= sortItems_.size())
        return;
    sortItem_ = sortItems_.at(index);
    state_->appPrefs.setMeineAssetsSort(*sortItem_);
    loadDataForWidget();
}

void MeineAssets::flipDirection()
{
    ascending_ = !ascending_;
    loadDataForWidget();
}

void MeineAssets::onExchangeChanged()
{
    // The selector's callback and the session's signal tell of the same change: one load.
    if (positionsSession_ == state_->sessionId())
        return;
    positionsSession_ = state_->sessionId();
    debugLog(QStringLiteral("Exchange changed to ") + exchangeName());
    state_->userOverview.invalidateCache();
    // Positions picked on the former exchange are no positions of this one, and its cards must not
    // stay (not even under the shimmer): their Sell would sell on the new exchange.
    selection_.clear();
    positions_.clear();
    grid_->showPlaceholders();
    startLoad(false);
}

void MeineAssets::openBatchSell()
{
    if (!services_.navigator)
        return;
    // Whatever the batch sale answers (sold, stopped, left), the selection is done with, and the list
    // shows what is left of the positions.
    runFor(this, services_.opens().openBatchSell(services_, state_, selection_), [this](const QVariant &) {
        selection_.clear();
        loadDataForWidget();
    });
}

void MeineAssets::openAddAsset()
{
    if (!services_.navigator)
        return;
    auto *page = new AddAsset(state_, services_);
    runFor(this, services_.navigator->push(page), [this](const QVariant &result) {
        if (result.toString() == QLatin1String("added"))
            loadDataForWidget();
    });
}

void MeineAssets::redraw()
{
    // Parents of the header figures: this page after every load, refresh, exchange change and
    // hide-balances toggle.
    notRealized_->update(refreshCounter_);
    totalValue_->update(exchangeName(), refreshCounter_);
    if (loading_)
        grid_->update(AssetCardGrid::LoadState::pending);
    else if (loadFailed_)
        grid_->update(AssetCardGrid::LoadState::failed);
    else
        grid_->update(AssetCardGrid::LoadState::done, positions_);
    refresh_->setText(loading_ ? QStringLiteral("…") : QStringLiteral("⟳"));
    refresh_->setToolTip(loading_ ? QString() : QStringLiteral("Refresh"));
    clear_->setVisible(!search_->text().isEmpty());
    direction_->setText(ascending_ ? QStringLiteral("↑") : QStringLiteral("↓"));
    sheet_->setVisible(!selection_.isEmpty());
    sheetText_->setText(MeineAssetsRules::selectionSummary(selection_, state_->userOverview.hideBalance));
    // The sort labels name the base currency, which an exchange's setting may bring after this page was built.
    const QList<FilterItemPtr> labels = FilterItem::filterItems();
    for (int i = 0; i < sort_->count() && i < labels.size(); ++i) {
        if (sort_->itemData(i).toString() == labels.at(i)->key)
            sort_->setItemText(i, labels.at(i)->name);
    }
    title_->refresh();
}

void MeineAssets::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = hex(colors.background());
    const QString text = hex(colors.textColor());
    findChild<QScrollArea *>(QStringLiteral("meineAssetsScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }").arg(bg));
    myAssets_->setStyleSheet(QStringLiteral("color: %1; font-size: 20px; font-weight: bold;").arg(text));
    findChild<QFrame *>(QStringLiteral("meineAssetsDivider"))->setStyleSheet(QStringLiteral("background: %1;").arg(hex(colors.getContainerBorder())));
    searchIcon_->setIcon(RoundAction::tinted(QStringLiteral(":/images/Search.png"), colors.textColorGrey()));
    search_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 4px 8px; }")
                               .arg(text, hex(colors.assetCardColor()), hex(colors.getContainerBorder())));
    for (QToolButton *button : {refresh_, direction_, clear_})
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-size: 18px; }").arg(text));
    sort_->setStyleSheet(QStringLiteral("QComboBox { color: %1; background: %2; border: 1px solid %3; border-radius: 6px; padding: 2px 8px; }")
                             .arg(text, hex(colors.assetCardColor()), hex(colors.getContainerBorder())));
    addAsset_->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: 1px solid %3; border-radius: 12px; font-weight: bold; padding: 6px; }")
                                 .arg(text, bg, hex(colors.getContainerBorder())));
    findChild<QWidget *>(QStringLiteral("totalValuePanel"))
        ->setStyleSheet(QStringLiteral("QWidget#totalValuePanel { background: %1; border-radius: 12px; }").arg(bg));
    totalValue_->setTextColour(colors.textColor());
    sheet_->setStyleSheet(QStringLiteral("QWidget#selectedOrdersWidget { background: %1; border-top: 1px solid %2; } QLabel, QPushButton { color: %3; }")
                              .arg(hex(colors.assetCardColor()), hex(colors.getContainerBorder()), text));
    redraw();
}
