// A package coin whose order went unanswered may or may not have been bought: every page of that
// package, the one it happened on and any opened again in the session, stays locked with the warning
// until the user has checked and said whether it was bought, and never buys it (or "the rest") before.
#include "account_fixture.h"
#include "core/exceptions.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "ui/kit/positions_in_flight.h"
#include "ui/packages/package_info_buy_page.h"
#include "ui/packages/package_rules.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/shimmer_label.h"
#include "ui/widgets/slider_button.h"
#include "ui/widgets/submit_slider_button.h"

#include <QLabel>
#include <QPushButton>

namespace {

Json coin(qint64 id, const char *symbol, const char *name, double price)
{
    return FakeBackend::tickerRecord(id, QString::fromLatin1(symbol), QString::fromLatin1(name), price);
}

// The order of the coins matters: Ethereum sits in the middle, so when it goes unanswered one coin
// is already bought and one not yet tried. Each call builds a new object with the same id 9, so a
// lock seen on a later page cannot come from a shared package object.
TickerInfoPackage threeCoins()
{
    const Json coins = Json::array({coin(1, "XBT", "Bitcoin", 1.0), coin(2, "ETH", "Ethereum", 2.0), coin(3, "SOL", "Solana", 4.0)});
    return TickerInfoPackage::fromJson(
        Json{{"id", 9},
             {"packageName", "Three"},
             {"tickerInfoList", coins},
             {"totalPackageValue", 90.0},
             {"exchange", FakeBackend::exchangeRecord(1, QStringLiteral("Kraken"))},
             {"baseCurrency", FakeBackend::fiatRecord(1, QStringLiteral("ZEUR"), QStringLiteral("EUR"), QStringLiteral("Euro"),
                                                      QStringLiteral("€"))}});
}

// The exchange: records each buy by pair name; the pairs it is told to leave unanswered time out after
// the order left.
struct Buys
{
    // Filled before the outcome is decided, so an order that times out is listed as well.
    QStringList pairs;
    QSet<QString> unanswered;
};

class BuyingConnector : public FakeConnector
{
public:
    BuyingConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<Buys> buys)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), buys_(std::move(buys))
    {
    }
    // Amount and limit price are ignored; the tests care just about which pairs were ordered and
    // in what sequence.
    QCoro::Task<HttpResponse> buy(TickerInfo ticker, QString, std::optional<double>) override
    {
        // A copy of the pointer lives in the coroutine's frame, so the record stays valid there
        // even if the connector goes away first.
        auto buys = buys_;
        const QString name = ticker.altname.value_or(QString());
        buys->pairs.append(name);
        // SentNoAnswer is what sets this apart from an order that failed before leaving: the coin
        // may have been bought. Thrown inside a coroutine, it reaches the caller when the task is
        // awaited.
        if (buys->unanswered.contains(name))
            throw HttpException(0, {}, QStringLiteral("Operation timed out"), QStringLiteral("http://127.0.0.1/relay"),
                                HttpDelivery::SentNoAnswer);
        HttpResponse response;
        response.status = 200;
        co_return response;
    }

private:
    std::shared_ptr<Buys> buys_;
};

class PackageUnansweredTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        backend.requireAuth = false;
        // Remembered before the switch to English, so that TearDown() can put back the texts other
        // tests expect.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        // The long middle value keeps a message on screen, so snackText() can still read it once
        // the run has ended.
        TopSnackBar::setDurations({0, 60'000, 0});
        state = std::make_shared<MainState>(std::make_shared<BuyingConnector>(user(), world, buys), client(), user(), options());
        mainWindow = new QLabel(QStringLiteral("main window"));
        mainWindow->setObjectName(IntegrationKeys::getKey(IntegrationKey::bottom));
        navigator->replace(mainWindow);
        // Both records are shared beyond a single page, so what an earlier test bought or left
        // open would otherwise carry over into this one.
        PackageRules::BoughtCoins::clearAll();
        PositionsInFlight::shared().reset();
    }
    void TearDown() override
    {
        PackageRules::BoughtCoins::clearAll();
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    PackageInfoBuyPage *open()
    {
        auto *page = new PackageInfoBuyPage(threeCoins(), state, services());
        // The task of each push is kept in the fixture instead of being dropped while its page is
        // still open.
        pushes.push_back(navigator->push(page));
        return page;
    }
    // Either sign counts as locked: a disabled slider, or a label asking to check the input. The
    // label is matched in English, which SetUp() selects.
    static bool slideLocked(PackageInfoBuyPage *page)
    {
        return !page->slider()->slider()->isEnabled()
               || page->slider()->textLabel()->text().startsWith(QStringLiteral("Check input"));
    }
    // Opens the package, slides, and waits for the run's end; answers the page.
    PackageInfoBuyPage *buyOnce()
    {
        PackageInfoBuyPage *page = open();
        page->slider()->submit();
        // Waits for the page and the slider both, as the run is over once neither is at work.
        // EXPECT is used because ASSERT cannot appear in a function that returns a value.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !page->isBuying() && !page->slider()->isBusy(); }));
        return page;
    }
    QString snackText() const { return TopSnackBar::current() ? TopSnackBar::current()->message() : QString(); }

    // Created with the fixture, since SetUp() hands it to the connector; the test and the exchange
    // then work on the same object.
    std::shared_ptr<Buys> buys = std::make_shared<Buys>();
    std::shared_ptr<MainState> state;
    QLabel *mainWindow = nullptr;
    std::vector<QCoro::Task<QVariant>> pushes;
    const AppLocalizations *previousTexts = nullptr;
};

const QString kLocked = QStringLiteral("The exchange did not confirm the order of Ethereum. Check the open orders and the "
                                       "trade history, then tell whether it was bought before buying again.");

TEST_F(PackageUnansweredTest, AReopenedPageOfThePackageOpensLockedAndBuysNothingUntilTheUserChecked)
{
    buys->unanswered = {QStringLiteral("ETHEUR")};
    PackageInfoBuyPage *first = buyOnce();
    // Solana is missing: the run stops at the unanswered order instead of going on to the next
    // coin.
    EXPECT_EQ(buys->pairs, (QStringList{QStringLiteral("XBTEUR"), QStringLiteral("ETHEUR")}));
    EXPECT_TRUE(snackText().contains(QStringLiteral("Not confirmed: Ethereum"))) << snackText().toStdString();
    EXPECT_TRUE(first->isLocked());

    // The user leaves and opens the package again (a fresh list): still locked, still warned.
    navigator->close(first);
    // From here the exchange would accept Ethereum, so a page that wrongly bought again would
    // succeed and show up in the pairs.
    buys->unanswered.clear();
    PackageInfoBuyPage *again = open();
    EXPECT_TRUE(again->isLocked());
    EXPECT_TRUE(slideLocked(again));
    EXPECT_EQ(again->statusLabel()->text(), kLocked);
    EXPECT_TRUE(again->checkedBoughtButton()->isVisibleTo(again));
    EXPECT_FALSE(TestAsync::await(again->submit())) << "the slide does not buy the rest meanwhile";
    // Still the two orders of the first run.
    EXPECT_EQ(buys->pairs.size(), 2);
}

TEST_F(PackageUnansweredTest, TheUsersAnswerDecidesWhetherTheUnconfirmedCoinIsBoughtWithTheRest)
{
    struct Case
    {
        const char *name;
        bool wasBought;
        QStringList secondRun;
    };
    // Bitcoin is in neither list, because its order was confirmed in the first run. The answer
    // decides about Ethereum alone, and Solana is still due either way.
    const Case cases[] = {
        {"it was bought: only Solana is left", true, {QStringLiteral("SOLEUR")}},
        {"it was not bought: Ethereum and Solana", false, {QStringLiteral("ETHEUR"), QStringLiteral("SOLEUR")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases use the same package, so without this the second would start with the coins
        // of the first already marked as bought.
        PackageRules::BoughtCoins::clearAll();
        buys->pairs.clear();
        buys->unanswered = {QStringLiteral("ETHEUR")};
        PackageInfoBuyPage *first = buyOnce();
        navigator->close(first);
        buys->unanswered.clear();
        // Drops the first run's orders, leaving just those of the second run to compare with
        // secondRun.
        buys->pairs.clear();

        PackageInfoBuyPage *page = open();
        ASSERT_TRUE(page->isLocked());
        (c.wasBought ? page->checkedBoughtButton() : page->checkedNotBoughtButton())->click();
        EXPECT_FALSE(page->isLocked());
        EXPECT_FALSE(page->checkedBoughtButton()->isVisibleTo(page));
        EXPECT_FALSE(slideLocked(page));
        EXPECT_TRUE(TestAsync::await(page->submit()));
        EXPECT_EQ(buys->pairs, c.secondRun);
        EXPECT_EQ(snackText(), QStringLiteral("Asset Package bought"));
        // Leaves the finished page before the next case opens its own.
        navigator->returnToMainWindow();
    }
}

TEST_F(PackageUnansweredTest, APageOpenBeforeTheOrderWentUnansweredRefusesToBuyToo)
{
    // Two pages of the package: the second was opened while the first still bought.
    PackageInfoBuyPage *earlier = open();
    buys->unanswered = {QStringLiteral("ETHEUR")};
    PackageInfoBuyPage *page = buyOnce();
    ASSERT_TRUE(page->isLocked());
    buys->unanswered.clear();
    // This page opened while nothing was unconfirmed, so a check made just on opening would let it
    // buy. Submitting has to look at the package's record again, refuse, and lock the page with
    // the same warning.
    EXPECT_FALSE(TestAsync::await(earlier->submit()));
    EXPECT_TRUE(earlier->isLocked());
    EXPECT_EQ(earlier->statusLabel()->text(), kLocked);
    EXPECT_EQ(buys->pairs.size(), 2);
}

} // namespace
