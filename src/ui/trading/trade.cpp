/*
 * Builds the market page and decides which ticker list its grid shows. After the first list, the
 * segments, the search field, the refresh controls and an exchange change all go through assign(),
 * which notes what is shown and hands the request to the grid; the grid drops answers that a newer
 * request has overtaken. The user's favourites travel separately: loadFavorites() stores them in
 * the shared state, and redraw() makes the cards read their stars again. redraw() only brings
 * widgets in line with the current state and starts no request for a list itself.
 */
#include "ui/trading/trade.h"

#include "core/debug_log.h"
#include "state/main_state.h"
#include "ui/cards/available_balance_widget.h"
#include "ui/trading/market_stats_widget.h"
#include "ui/kit/portfolio_texts.h"
#include "ui/trading/ticker_info_card_grid.h"
#include "ui/trading/trade_page_card.h"
#include "ui/kit/run_for.h"
#include "ui/kit/scroll_body.h"
#include "ui/widgets/tab_app_bar.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/search_text.h"
#include "ui/theme/color_notifier.h"
#include "ui/widgets/app_title_widget.h"
#include "ui/widgets/select_exchange_widget.h"
#include "ui/widgets/setup_not_completed_card.h"

#include <QAction>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

using PortfolioTexts::pick;

// Keeps the alpha channel, in the #AARRGGBB form that Qt style sheets accept: half-transparent
// black becomes #80000000.
QString hex(const QColor &c)
{
    return c.name(QColor::HexArgb);
}

// The first default list also serves other screens (open-order cards look coins up in it); it is
// passed on when it arrives, whether or not the grid still shows it.
QCoro::Task<QList<TickerInfo>> passOn(QCoro::Task<QList<TickerInfo>> request, std::shared_ptr<MainState> state)
{
    // The request and the state are taken by value because the coroutine outlives the call that
    // starts it; references could dangle after this suspension. If the request throws, the shared
    // list stays untouched and the exception travels on to whoever awaits the result, here the
    // grid's failure handler.
    QList<TickerInfo> list = co_await std::move(request);
    debugLog(QStringLiteral("Tickers loaded: %1").arg(list.size()));
    state->userOverview.setTickerInfoList(list);
    co_return list;
}

class TradeHeader : public QWidget
{
public:
    explicit TradeHeader(QWidget *parent) : QWidget(parent) { setObjectName(QStringLiteral("tradeHeader")); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        SelectExchangeWidget::paintExchangeBoxDecoration(p, rect());
    }
};

// The key is the plain ASCII name the code compares; the label is UTF-8 because of the star, which
// is why the two are converted differently below.
struct Segment
{
    const char *key;
    const char *label;
};
constexpr Segment kSegments[] = {{"favorites", "★"}, {"all", "All"}, {"losers", "Losers"}, {"winners", "Winners"}};

} // namespace

// Each value holds a field, a direction and, after the ampersand, a size of 500, so it is more
// than a sort order. An unknown key gives a null string, and so does "favorites", which
// selectSegment() handles before it gets here.
QString Trade::segmentSort(const QString &key)
{
    if (key == QLatin1String("all"))
        return QStringLiteral("volumeCounter,DESC&size=500");
    if (key == QLatin1String("losers"))
        return QStringLiteral("change,ASC&size=500");
    if (key == QLatin1String("winners"))
        return QStringLiteral("change,DESC&size=500");
    return QString();
}

Trade::Trade(std::shared_ptr<MainState> state, ScreenServices services, SearchText *search, QWidget *parent)
    : QWidget(parent), state_(std::move(state)), services_(std::move(services)), search_(search)
{
    setObjectName(QStringLiteral("Trade"));
    setAutoFillBackground(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // Both callbacks reach widgets made further down, such as card_ and grid_, so they can only
    // run once the page is built.
    const TabAppBar bar = TabAppBar::create(state_, [this] { onVisibilityChanged(); }, [this] { onExchangeChanged(); }, this);
    title_ = bar.title;
    column->addWidget(bar.bar);

    const ScrollBody scrolling = ScrollBody::create(this, QStringLiteral("tradeScroll"));
    QScrollArea *scroll = scrolling.scroll;
    QWidget *body = scrolling.body;
    auto *bodyColumn = new QVBoxLayout(body);
    bodyColumn->setContentsMargins(0, 0, 0, 16);
    bodyColumn->setSpacing(10);

    auto *header = new TradeHeader(body);
    auto *headerColumn = new QVBoxLayout(header);
    headerColumn->setContentsMargins(16, 12, 16, 12);
    headerColumn->setSpacing(10);
    setupCard_ = new SetupNotCompletedCard(state_, services_, header);
    headerColumn->addWidget(setupCard_, 0, Qt::AlignHCenter);
    headerColumn->addWidget(new MarketStatsWidget(state_, header), 0, Qt::AlignHCenter);
    card_ = new TradePageCard(state_, services_, header);
    card_->setMaximumWidth(TradePageCard::kDesktopWidth);
    headerColumn->addWidget(card_, 0, Qt::AlignHCenter);
    bodyColumn->addWidget(header);

    auto *content = new QWidget(body);
    auto *contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(16, 0, 16, 0);
    contentColumn->setSpacing(8);

    auto *searchRow = new QHBoxLayout;
    field_ = new QLineEdit(content);
    field_->setObjectName(QStringLiteral("textFieldTickerInfoSearch"));
    field_->setPlaceholderText(pick(QStringLiteral("Search assets"), QStringLiteral("Assets suchen")) + QStringLiteral("..."));
    field_->addAction(QIcon(QStringLiteral(":/images/Search.png")), QLineEdit::LeadingPosition);
    field_->setMinimumHeight(36);
    // The field's signals are connected only at the end of the constructor, so restoring the text
    // here starts no search and does not reach the grid, which does not exist yet.
    if (search_)
        field_->setText(search_->text());
    clear_ = new QToolButton(content);
    clear_->setObjectName(QStringLiteral("clearTickerSearchButton"));
    clear_->setText(QStringLiteral("✕"));
    connect(clear_, &QToolButton::clicked, this, [this] {
        // Disarms a search still waiting out its debounce: it would replace the default list with
        // results for text that is gone from the field.
        ++searchGeneration_;
        // Clearing from code emits textChanged but not textEdited: search_ is emptied as well, and
        // no new debounce starts.
        field_->clear();
        loadDefault();
    });
    refresh_ = new QToolButton(content);
    refresh_->setObjectName(QStringLiteral("refreshTickersButton"));
    refresh_->setText(QStringLiteral("⟳"));
    refresh_->setToolTip(QStringLiteral("Refresh (F5)"));
    connect(refresh_, &QToolButton::clicked, this, &Trade::loadDefault);
    auto *f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
    // F5 works while the focus is on this page or inside it, and leaves the key to other pages
    // otherwise.
    f5->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f5, &QShortcut::activated, this, &Trade::loadDefault);
    searchRow->addWidget(field_, 1);
    searchRow->addWidget(clear_);
    searchRow->addStretch(1);
    searchRow->addWidget(refresh_);
    contentColumn->addLayout(searchRow);

    auto *segmentRow = new QHBoxLayout;
    segmentRow->setSpacing(4);
    segments_ = new QButtonGroup(this);
    segments_->setExclusive(true);
    for (const Segment &segment : kSegments) {
        auto *button = new QPushButton(QString::fromUtf8(segment.label), content);
        const QString key = QString::fromLatin1(segment.key);
        button->setObjectName(key == QLatin1String("favorites") ? QStringLiteral("sortByFavorites")
                              : key == QLatin1String("all")     ? QStringLiteral("sortByAll")
                              : key == QLatin1String("losers")  ? QStringLiteral("sortByLosers")
                                                                : QStringLiteral("sortByWinners"));
        button->setProperty("segment", key);
        button->setCheckable(true);
        button->setChecked(key == segment_);
        button->setMinimumWidth(80);
        segments_->addButton(button);
        segmentRow->addWidget(button);
        // Only a segment other than the selected one reports a change.
        connect(button, &QPushButton::clicked, this, [this, key] {
            if (key != segment_)
                selectSegment(key);
        });
    }
    segmentRow->addStretch(1);
    contentColumn->addLayout(segmentRow);

    // The first request bypasses assign(), since the grid needs a list to be constructed with.
    // After a star change the favourites are fetched again, and the redraw waits for their answer;
    // a purchase redraws at once.
    grid_ = new TickerInfoCardGrid(state_, services_,
                                   passOn(state_->backendAPI->getTickerInfo(counterCurrency(), exchangeName(), kDefaultSort), state_),
                                   [this] { loadFavorites(true); }, [this] { ++redrawCounter_; redraw(); }, content);
    shown_ = QStringLiteral("default");
    contentColumn->addWidget(grid_);
    contentColumn->addStretch(1);
    bodyColumn->addWidget(content);
    scroll->setWidget(body);
    column->addWidget(scroll, 1);

    connect(field_, &QLineEdit::textEdited, this, &Trade::onSearchEdited);
    connect(field_, &QLineEdit::textChanged, this, &Trade::onSearchChanged);
    loadFavorites();

    // Needs the field, the segment buttons and the tool buttons to exist, so it comes after all of
    // them.
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &Trade::applyColours);
    redraw();
}

// Null until an exchange is selected. Requests still go out then, with a null currency and
// exchange name.
QString Trade::counterCurrency() const
{
    return state_->exchangeAPI() ? state_->exchangeAPI()->getBaseCurrencyTradingPairName() : QString();
}

QString Trade::exchangeName() const
{
    return state_->exchangeAPI() ? state_->exchangeAPI()->getExchangeName() : QString();
}

// Common path for replacing the list. setTickers() shows the placeholders at once, so the redraw
// that follows already works on the new grid content and not on the old cards.
void Trade::assign(QCoro::Task<QList<TickerInfo>> request, QString shown)
{
    shown_ = std::move(shown);
    grid_->setTickers(std::move(request));
    redraw();
}

void Trade::loadDefault()
{
    assign(state_->backendAPI->getTickerInfo(counterCurrency(), exchangeName(), kDefaultSort), QStringLiteral("default"));
}

void Trade::selectSegment(const QString &key)
{
    // Set before assign(), whose redraw() checks the button that matches segment_.
    segment_ = key;
    if (key == QLatin1String("favorites")) {
        // Favourites come from their own request and have no sort key. This list only fills the
        // grid; the copy the shared state holds is written by loadFavorites().
        assign(state_->backendAPI->getFavorites(exchangeName()), key);
    } else {
        assign(state_->backendAPI->getTickerInfo(counterCurrency(), exchangeName(), segmentSort(key)), key);
    }
}

void Trade::onSearchEdited(const QString &text)
{
    // Typing "b", "bt", "btc" quickly starts three waits numbered, say, 1, 2 and 3. The first two
    // wake up to find 3 and give up, so only "btc" is searched. This counter keeps needless
    // requests from being made, while the grid's own counter drops answers that arrive too late.
    const quint64 generation = ++searchGeneration_;
    runFor(this, services_.wait(kSearchDebounce), [this, generation, text] {
        if (generation != searchGeneration_)
            return; // another edit came within the wait
        assign(state_->backendAPI->searchTickerInfo(text, exchangeName()), QStringLiteral("search:") + text);
    });
}

// Runs for changes made by code as well as by typing, unlike onSearchEdited(), so search_ follows
// the field in both cases. Without a search_ the text lives in the field alone.
void Trade::onSearchChanged(const QString &text)
{
    if (search_)
        search_->setText(text);
    if (text.isEmpty())
        loadDefault();
    redraw();
}

void Trade::onVisibilityChanged()
{
    redraw();
    card_->availableBalance()->update();
}

void Trade::onExchangeChanged()
{
    // Dropped before the reload, so that what was cached for the old exchange is not taken for the
    // new one's. loadDefault() then asks for the exchange name again and gets the new one.
    state_->userOverview.invalidateCache();
    redraw();
    // The header's balance is the old exchange's until it reads the new one.
    card_->availableBalance()->update();
    debugLog(QStringLiteral("Exchange changed. Reloading data for Trading page"));
    loadDefault();
}

// With thenRedraw false the list is only stored, and cards already made pick it up at the next
// redraw(). A failed request leaves the favourites as they were.
void Trade::loadFavorites(bool thenRedraw)
{
    runFor(
        this, state_->backendAPI->getFavorites(exchangeName()),
        [this, thenRedraw](const QList<TickerInfo> &list) {
            debugLog(QStringLiteral("Favorites loaded: %1").arg(list.size()));
            state_->userOverview.favorites = list;
            if (thenRedraw)
                redraw();
        },
        [](const std::exception &) {});
}

void Trade::redraw()
{
    // setChecked() emits no clicked signal, so this cannot set off selectSegment(). The group is
    // exclusive: Qt ignores unchecking its checked button, and checking the new one releases the
    // old, so the order of the loop does not matter.
    for (QAbstractButton *button : segments_->buttons())
        button->setChecked(button->property("segment").toString() == segment_);
    clear_->setVisible(!field_->text().isEmpty());
    // The favourites may have come in since the cards read their stars.
    grid_->refreshStars();
    title_->refresh();
    // The selector may select the first exchange with a key only after this page was built.
    setupCard_->refresh();
}

void Trade::applyColours()
{
    const ColorNotifier &colors = ColorNotifier::shared();
    QPalette palette = this->palette();
    // Takes effect because the constructor turned autoFillBackground on; without it the page would
    // not paint this colour.
    palette.setColor(QPalette::Window, colors.background());
    setPalette(palette);
    const QString bg = hex(colors.background());
    const QString text = hex(colors.textColor());
    // The name must match the one given to ScrollBody::create(). In the selector, the first
    // QWidget is the viewport and the second the body inside it.
    findChild<QScrollArea *>(QStringLiteral("tradeScroll"))
        ->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: %1; border: none; }").arg(bg));
    field_->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: %2; border: 1px solid %3; border-radius: 10px; padding: 4px 8px; }")
                              .arg(text, hex(colors.assetCardColor()), hex(colors.getContainerBorder())));
    // A checked button swaps the page's colours: %4 puts the background colour on the text and %5
    // the text colour behind it.
    const QString buttons = QStringLiteral("QPushButton { color: %1; background: %2; border: 1px solid %3; border-radius: 8px; padding: 6px 12px; }"
                                           "QPushButton:checked { color: %4; background: %5; }")
                                .arg(text, hex(colors.assetCardColor()), hex(colors.getContainerBorder()), hex(colors.background()), text);
    for (QAbstractButton *button : segments_->buttons())
        button->setStyleSheet(buttons);
    for (QToolButton *button : {clear_, refresh_})
        button->setStyleSheet(QStringLiteral("QToolButton { color: %1; background: transparent; border: none; font-size: 18px; }").arg(text));
}
