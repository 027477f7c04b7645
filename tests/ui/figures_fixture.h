/*
 * Sets up the surroundings in which the figure tests run. SetUp puts a connector and a client of
 * the fake backend into one MainState, and a test then changes the scripted data and reads what
 * the screens show. Test and connector hold the same Exchange through a shared_ptr, so balances
 * and pages set after SetUp still reach later calls. The current texts and the snack bar durations
 * are process-wide: SetUp replaces them and TearDown puts them back, so a derived fixture that
 * overrides either method has to call the base version.
 */
#pragma once
// The world of the figure tests: a Kraken-like connector with holdings, a quote and a trade history
// in pages (each as the exchange sent it before the filter), the fake backend with a documents folder
// of the test's own, and the History tab's helpers.
#include "account_fixture.h"
#include "url_catcher.h"

#include "l10n/app_localizations.h"
#include "model/ticker_price.h"
#include "ui/cards/asset_logo_and_amount.h"
#include "ui/history/history.h"
#include "ui/history/history_card_view.h"
#include "ui/history/history_details.h"
#include "ui/history/history_list_model.h"
#include "ui/kit/pushed_page_bar.h"
#include "ui/orders/open_orders_rules.h"
#include "ui/portfolio/add_asset.h"
#include "ui/portfolio/add_asset_rules.h"
#include "ui/portfolio/add_selected_asset.h"
#include "ui/portfolio/asset_total_value_widget.h"
#include "ui/portfolio/closed_trade_card.h"
#include "ui/portfolio/exchange_order_history.h"
#include "ui/portfolio/meine_assets.h"
#include "ui/portfolio/trade_picker.h"
#include "ui/widgets/app_skeletonizer.h"
#include "ui/widgets/snack_bar.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <deque>

using namespace std::chrono_literals;

// A named namespace: the fixtures are the same classes in every test file that includes this one.
namespace figures {

// The id goes into both txid and ordertxid, so trades with different ids never share an order.
// Volume and time are fixed: two trades differ just in id, pair and price.
inline ClosedTrade closedTrade(const QString &id, const QString &pair, double price)
{
    ClosedTrade t;
    t.txid = id;
    t.ordertxid = id;
    t.pair = pair;
    t.type = QStringLiteral("buy");
    t.price = price;
    t.vol = 0.5;
    t.dateTime = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);
    return t;
}

inline TradingPair pairOf(const QString &altname, const QString &base, const QString &quote, const QString &wsname)
{
    TradingPair pair;
    pair.altname = altname;
    pair.base = base;
    pair.quote = quote;
    pair.wsname = wsname;
    return pair;
}

// Sets nothing but the pair; the other fields keep the defaults of TickerInfo.
inline TickerInfo hitOf(const TradingPair &pair)
{
    TickerInfo hit;
    hit.tradingPair = pair;
    return hit;
}

// Holdings, a quote and the trade history in pages, each page as Kraken sent it before the filter.
struct Exchange
{
    AmountMap balances;
    std::deque<ClosedTradePage> pages; // answered in order; the empty page after the last
    // Prefix and offset of each page request, in call order. Requests answered with the empty page
    // are in it too, because the entry is added before the queue is looked at.
    QList<QPair<QString, int>> pageRequests;
};

class FiguresConnector : public FakeConnector
{
public:
    FiguresConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<Exchange> exchange)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), exchange_(std::move(exchange))
    {
    }
    QString getBaseCurrency() const override { return QStringLiteral("ZEUR"); }
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        // The local shared_ptr lives in the coroutine frame, so the Exchange stays alive there
        // whatever happens to the connector. The balances are copied out, which leaves the
        // scripted map intact for the next call.
        auto exchange = exchange_;
        co_return AmountMap(exchange->balances);
    }
    // Ignores the symbol: every pair gets the same bid and ask, and no request is recorded.
    QCoro::Task<TickerPrice> getTicker(QString) override
    {
        TickerPrice price;
        price.bid = 30500.5;
        price.ask = 30501;
        co_return price;
    }
    QCoro::Task<ClosedTradePage> getClosedTradePage(QString prefix, int offset) override
    {
        auto exchange = exchange_;
        exchange->pageRequests.append({prefix, offset});
        // The offset is recorded but does not choose the page. Pages leave from the front of the
        // queue, so a repeated request with the same offset gets the next page, not the same one
        // again.
        if (exchange->pages.empty())
            co_return ClosedTradePage{};
        ClosedTradePage page = exchange->pages.front();
        exchange->pages.pop_front();
        co_return page;
    }

private:
    std::shared_ptr<Exchange> exchange_;
};

class FiguresTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        ASSERT_TRUE(documents.isValid());
        backend.requireAuth = false;
        // Has to be read before setCurrent below, or TearDown would restore the English texts
        // instead of the earlier ones.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        BackendOptions clientOptions;
        clientOptions.baseUrl = backend.baseUrl();
        // The folder is asked for at call time through the captured fixture, so the client must
        // not call this once the fixture is gone.
        clientOptions.documentsFolder = [this] { return documents.path(); };
        state = std::make_shared<MainState>(std::make_shared<FiguresConnector>(user(), world, exchange),
                                            BackendAPI::create(user(), clientOptions), user(), options());
        // A plain root page, so that a pop in a test has a page to go back to.
        navigator->replace(new QWidget);
    }
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    // Gives a null string when no snack bar is up, so a comparison with an expected message fails
    // instead of crashing.
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }
    // The picker's next page: its period ends, its second's wait ends, the answer is drawn.
    void nextPage(ExchangeOrderHistory *picker)
    {
        // Read before the tick, because the wait below looks for growth: with 1 request sent so
        // far it ends when a second one is out and none is in flight. Without this baseline the
        // wait could end on the previous page.
        const int before = picker->picker()->requestsSent();
        picker->picker()->tick();
        delay->releaseOnly(TradePicker::kRequestDelay);
        ASSERT_TRUE(TestAsync::spinUntil([&] {
            return picker->picker()->requestsSent() > before && !picker->picker()->requestInFlight();
        }));
    }

    QTemporaryDir documents;
    std::shared_ptr<Exchange> exchange = std::make_shared<Exchange>();
    std::shared_ptr<MainState> state;
    const AppLocalizations *previousTexts = nullptr;
};

class HistoryTruthTest : public FiguresTest
{
protected:
    QList<RecordedRequest> loads() { return backend.server().requestsTo("GET", QStringLiteral("/api/history")); }
    // False means the page was still loading when the wait timed out, so callers have to assert
    // the result.
    static bool settled(History &page)
    {
        return TestAsync::spinUntil([&] { return !page.isLoading(); });
    }
    // The five summary values in the order of the names, then the total: six texts that a test can
    // compare with one list.
    static QStringList figures(History &page)
    {
        QStringList texts;
        for (const char *name : {"historyProfit", "historyLoss", "historyDiff", "historyTax", "historyNet"})
            texts.append(page.summaryValue(QString::fromLatin1(name))->text());
        texts.append(page.totalLabel()->text());
        return texts;
    }
    // all_of is true for an empty list, but figures() returns six texts, so this holds just when
    // each of them shows the ellipsis.
    static bool allPlaceholders(History &page)
    {
        const QStringList texts = figures(page);
        return std::all_of(texts.begin(), texts.end(), [](const QString &t) { return t == QStringLiteral("…"); });
    }
};

} // namespace figures

using figures::closedTrade;
using figures::FiguresTest;
using figures::hitOf;
using figures::HistoryTruthTest;
using figures::pairOf;

