// The trade picker pages past pages without the pair until the exchange sends an empty page, and says
// "No trades found" when it found none.
#include "figures_fixture.h"
#include "api/kraken_fixture.h"

TEST_F(FiguresTest, ThePickerPagesPastPagesWithoutThePairUntilKrakensPageIsEmpty)
{
    struct Case
    {
        const char *name;
        std::vector<ClosedTradePage> pages; // then the empty page
        int trades;
        bool noneFound;
    };
    const std::vector<Case> cases{
        {"two pages of other coins, then the pair", {{{}, 50}, {{}, 50}, {{closedTrade("A", "XBTEUR", 1.0)}, 12}}, 1, false},
        {"only other coins", {{{}, 50}, {{}, 3}}, 0, true},
        {"no trades at all", {}, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exchange->pages.assign(c.pages.begin(), c.pages.end());
        exchange->pageRequests.clear();
        ExchangeOrderHistory picker(state, QStringLiteral("XBTEUR"), {}, ManualDelay::source(delay));
        picker.show();
        for (int i = 0; i <= int(c.pages.size()) && !picker.picker()->finished(); ++i) {
            EXPECT_FALSE(picker.emptyLabel()->isVisible());
            nextPage(&picker);
        }
        EXPECT_TRUE(picker.picker()->finished());
        EXPECT_EQ(exchange->pageRequests.size(), qsizetype(c.pages.size()) + 1);
        for (int i = 0; i < exchange->pageRequests.size(); ++i)
            EXPECT_EQ(exchange->pageRequests.at(i).second, i * TradePicker::kPageSize);
        EXPECT_EQ(picker.picker()->trades().size(), c.trades);
        EXPECT_EQ(picker.emptyLabel()->isVisible(), c.noneFound);
        EXPECT_EQ(picker.emptyLabel()->text(), QStringLiteral("No trades found"));
        EXPECT_EQ(picker.placeholder()->isVisible(), false);
        // Over: no more requests.
        picker.picker()->tick();
        delay->releaseOnly(TradePicker::kRequestDelay);
        EXPECT_EQ(exchange->pageRequests.size(), qsizetype(c.pages.size()) + 1);
    }
}

// Against the Kraken connector: the euro pair's trades lie behind a full page of ether trades. The
// picker asks for the pair by the backend's name, pages past the first page and offers all ten.
class TradePickerPastOtherCoinsTest : public KrakenFixture
{
};

TEST_F(TradePickerPastOtherCoinsTest, TheTradesBehindAPageOfOtherCoinsAreOffered)
{
    Json list = Json::object();
    for (int i = 0; i < 60; ++i) {
        list["T" + std::to_string(i)] = Json{{"ordertxid", "O" + std::to_string(i)}, {"pair", i < 50 ? "XETHZEUR" : "XXBTZEUR"},
                                             {"time", 1688667796.0 - i}, {"type", "buy"}, {"price", "30010.0"},
                                             {"cost", "600.2"}, {"vol", "0.02"}};
    }
    kraken.privateAnswers[QStringLiteral("/0/private/TradesHistory")] = FakeKraken::ok(Json{{"trades", list}, {"count", 60}});
    kraken.tradesHistoryPageSize = 50;
    std::shared_ptr<IExchangeAPI> api = connector();
    auto delay = std::make_shared<ManualDelay>();
    TradePicker picker([api] { return api; }, QStringLiteral("XBTEUR"), ManualDelay::source(delay));
    for (int i = 0; i < 4 && !picker.finished(); ++i) {
        picker.tick();
        delay->release();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return !picker.requestInFlight(); }));
    }
    EXPECT_TRUE(picker.finished());
    EXPECT_EQ(picker.requestsSent(), 3);
    ASSERT_EQ(picker.trades().size(), 10);
    for (const ClosedTrade &t : picker.trades())
        EXPECT_EQ(t.pair, QStringLiteral("XXBTZEUR"));
}
