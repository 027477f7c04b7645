// The choice of the exchange: the first supported exchange at sign-in, the selector's load and its
// order of effects, the user's choice, and the shared list and selection.
#include "core/exceptions.h"
#include "model/exchange.h"
#include "state/exchange_selection.h"
#include "support/async.h"
#include "support/state_fixture.h"

#include <gtest/gtest.h>

namespace {

Json listOf(std::initializer_list<std::pair<qint64, const char *>> entries)
{
    Json list = Json::array();
    for (const auto &[id, name] : entries)
        list.push_back(FakeBackend::exchangeRecord(id, QString::fromLatin1(name)));
    return list;
}

QStringList names(const QList<Exchange> &exchanges)
{
    QStringList out;
    for (const Exchange &e : exchanges)
        out.append(e.exchangeName);
    return out;
}

// ---- Exchange ----

TEST(ExchangeTest, ReadsTheFiveValuesStrictlyAndIgnoresOtherKeys)
{
    const Exchange e = Exchange::fromJson(FakeBackend::exchangeRecord(3, QStringLiteral("Coinbase")));
    EXPECT_EQ(e.id, 3);
    EXPECT_EQ(e.exchangeName, QStringLiteral("Coinbase"));
    EXPECT_EQ(e.logo, QStringLiteral("coinbase.png"));
    EXPECT_FALSE(e.keyAvailable);
    EXPECT_EQ(e.getColor(), QColor(0x57, 0x41, 0xD9));
    EXPECT_EQ(e.toString(), QStringLiteral("Exchange{id: 3, exchangeName: Coinbase, websiteUrl: "
                                           "https://www.coinbase.test, logo: coinbase.png, colorHex: #5741D9}"));

    for (const char *key : {"id", "exchangeName", "websiteUrl", "logo", "colorHex"}) {
        Json missing = FakeBackend::exchangeRecord(1, QStringLiteral("Kraken"));
        missing.erase(key);
        EXPECT_THROW(Exchange::fromJson(missing), FormatException) << key << " missing";
        Json null = FakeBackend::exchangeRecord(1, QStringLiteral("Kraken"));
        null[key] = nullptr;
        EXPECT_THROW(Exchange::fromJson(null), FormatException) << key << " null";
    }
    Json textId = FakeBackend::exchangeRecord(1, QStringLiteral("Kraken"));
    textId["id"] = "1";
    EXPECT_THROW(Exchange::fromJson(textId), FormatException);
    Json numberLogo = FakeBackend::exchangeRecord(1, QStringLiteral("Kraken"));
    numberLogo["logo"] = 5;
    EXPECT_THROW(Exchange::fromJson(numberLogo), FormatException);
}

// ---- getFirstSupportedExchange ----

class FirstSupportedExchangeTest : public StateFixture
{
protected:
    std::shared_ptr<IExchangeAPI> first() { return TestAsync::await(ExchangeSelection::getFirstSupportedExchange(user(), client())); }
};

TEST_F(FirstSupportedExchangeTest, TheFirstWithAKeyInBackendOrderWithoutLookingFurther)
{
    backend.exchanges = listOf({{1, "Kraken"}, {2, "Binance"}, {3, "Coinbase"}});
    world->keysStored = {QStringLiteral("binance"), QStringLiteral("coinbase")};
    const auto connector = first();
    EXPECT_EQ(fake(connector).name(), QStringLiteral("binance"));
    EXPECT_EQ(fake(connector).user(), user());
    EXPECT_EQ(world->log, QStringList({"create:kraken", "check:kraken", "create:binance", "check:binance"}));
}

TEST_F(FirstSupportedExchangeTest, KrakenWhenNoKeyIsStoredOrTheListIsEmpty)
{
    backend.exchanges = listOf({{1, "Kraken"}, {2, "KuCoin"}, {3, "FTX"}});
    EXPECT_EQ(fake(first()).name(), QStringLiteral("kraken"));
    EXPECT_EQ(world->log, QStringList({"create:kraken", "check:kraken", "create:kucoin", "check:kucoin",
                                       "create:kraken"}))
        << "an exchange without a connector is skipped unchecked";

    backend.exchanges = Json::array();
    world->log.clear();
    EXPECT_EQ(fake(first()).name(), QStringLiteral("kraken"));
    EXPECT_EQ(world->log, QStringList({"create:kraken"}));
}

TEST_F(FirstSupportedExchangeTest, NamesCountInAnyLetterCaseAndDisabledEntriesToo)
{
    Json list = listOf({{1, "Kraken"}, {2, "KUCOIN"}});
    list[1]["disabled"] = true;
    backend.exchanges = list;
    world->keysStored = {QStringLiteral("kucoin")};
    EXPECT_EQ(fake(first()).name(), QStringLiteral("kucoin"));
}

TEST_F(FirstSupportedExchangeTest, AFailedListRequestPropagates)
{
    backend.server().on("GET", QStringLiteral("/api/exchange"), FakeResponse::empty(503));
    EXPECT_THROW(first(), HttpException);
}

// ---- the selector's logic ----

class SelectorTest : public StateFixture
{
protected:
    void SetUp() override
    {
        StateFixture::SetUp();
        backend.exchanges = listOf({{1, "Kraken"}, {2, "Binance"}, {3, "Coinbase"}, {4, "FTX"}});
        state = makeState();
        state->userOverview.availableBalance.setItem(10.0);
        controller = ExchangeSelectorController::create(state, [this] { events.append(snapshot("update")); });
        controller->setRedraw([this] { events.append(snapshot("redraw")); });
    }

    // What the outside world looks like when a callback runs.
    QString snapshot(const char *what) const
    {
        const auto &shared = ExchangeSelectionState::shared();
        return QStringLiteral("%1 apiKeySetup=%2 list=%3 selected=%4 connector=%5 stale=%6")
            .arg(QString::fromLatin1(what))
            .arg(int(state->appPrefs.isApiKeySetup()))
            .arg(shared.exchangeList.size())
            .arg(shared.selectedExchange ? shared.selectedExchange->exchangeName : QStringLiteral("-"))
            .arg(fake(state->exchangeAPI()).name())
            .arg(int(!state->userOverview.availableBalance.isAvailable()));
    }

    std::shared_ptr<MainState> state;
    std::shared_ptr<ExchangeSelectorController> controller;
    QStringList events;
};

TEST_F(SelectorTest, ALoadWithKeysSelectsTheFirstAndRunsTheEffectsInOrder)
{
    world->keysStored = {QStringLiteral("binance"), QStringLiteral("coinbase")};
    const auto before = state->exchangeAPI();
    const QList<Exchange> entries = TestAsync::await(controller->start());

    // The session is replaced first: whoever is told sees the selection and the connector agree.
    EXPECT_EQ(events, QStringList({
                          "redraw apiKeySetup=1 list=4 selected=Binance connector=binance stale=1",
                          "update apiKeySetup=1 list=4 selected=Binance connector=binance stale=1",
                      }));
    EXPECT_NE(state->exchangeAPI(), before);
    EXPECT_EQ(names(entries), QStringList({"Binance", "Coinbase"}));
    EXPECT_EQ(names(ExchangeSelectionState::shared().exchangeList), QStringList({"Kraken", "Binance", "Coinbase", "FTX"}));
}

TEST_F(SelectorTest, ALoadWithoutKeysChangesNothingAndTheNextStartLoadsAgain)
{
    const auto before = state->exchangeAPI();
    const QList<Exchange> entries = TestAsync::await(controller->start());
    EXPECT_TRUE(entries.isEmpty());
    EXPECT_TRUE(events.isEmpty());
    EXPECT_FALSE(state->appPrefs.isApiKeySetup());
    EXPECT_TRUE(ExchangeSelectionState::shared().exchangeList.isEmpty());
    EXPECT_FALSE(ExchangeSelectionState::shared().selectedExchange);
    EXPECT_EQ(state->exchangeAPI(), before);
    EXPECT_TRUE(state->userOverview.availableBalance.isAvailable());

    TestAsync::await(controller->start());
    EXPECT_EQ(backend.server().requestsTo("GET", QStringLiteral("/api/exchange")).size(), 2);
}

TEST_F(SelectorTest, AStartWithAListRechecksTheKeysWithoutLoadingOrSelecting)
{
    world->keysStored = {QStringLiteral("coinbase")};
    TestAsync::await(controller->start());
    events.clear();
    world->keysStored = {QStringLiteral("kraken"), QStringLiteral("binance")};

    auto second = ExchangeSelectorController::create(state, [this] { events.append(QStringLiteral("second")); });
    const QList<Exchange> entries = TestAsync::await(second->start());
    EXPECT_EQ(names(entries), QStringList({"Kraken", "Binance"}));
    EXPECT_EQ(backend.server().requestsTo("GET", QStringLiteral("/api/exchange")).size(), 1);
    EXPECT_EQ(ExchangeSelectionState::shared().selectedExchange->exchangeName, QStringLiteral("Coinbase"));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SelectorTest, ADamagedEntryFailsTheLoadAndSelectsNothing)
{
    world->keysStored = {QStringLiteral("kraken")};
    backend.exchanges[1].erase("colorHex");
    EXPECT_THROW(TestAsync::await(controller->start()), FormatException);
    EXPECT_TRUE(ExchangeSelectionState::shared().exchangeList.isEmpty());
    EXPECT_FALSE(ExchangeSelectionState::shared().selectedExchange);
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(SelectorTest, ChoosingTheSelectedExchangeSwitchesAnewAndLeavesApiKeySetup)
{
    world->keysStored = {QStringLiteral("binance")};
    TestAsync::await(controller->start());
    events.clear();
    const auto before = state->exchangeAPI();
    const Exchange binance = *ExchangeSelectionState::shared().selectedExchange;

    // apiKeySetup is already true from the load; the choice must not be what sets it.
    AppPrefs fresh(dir.filePath(QStringLiteral("other.json")));
    TestAsync::await(fresh.init());
    state->appPrefs = fresh;
    state->userOverview.availableBalance.setItem(1.0);
    controller->choose(binance);
    EXPECT_NE(state->exchangeAPI(), before);
    EXPECT_EQ(events, QStringList({
                          "redraw apiKeySetup=0 list=4 selected=Binance connector=binance stale=1",
                          "update apiKeySetup=0 list=4 selected=Binance connector=binance stale=1",
                      }));
}

TEST_F(SelectorTest, ALoadKeepsTheSessionsOwnExchangeWhileItsPairIsStored)
{
    // The sign-in chose Kraken; the list names Binance first among those with a pair elsewhere too.
    world->keysStored = {QStringLiteral("kraken"), QStringLiteral("binance")};
    backend.exchanges = listOf({{2, "Binance"}, {1, "Kraken"}});
    const auto before = state->exchangeAPI();
    const quint64 session = state->sessionId();
    TestAsync::await(controller->start());
    EXPECT_EQ(state->exchangeAPI(), before) << "what trades is what shows: no switch behind the user's back";
    EXPECT_TRUE(state->isCurrentSession(session)) << "the figures of the session stay valid";
    ASSERT_TRUE(state->session.exchange());
    EXPECT_EQ(state->session.exchange()->exchangeName, QStringLiteral("Kraken"));
    EXPECT_EQ(ExchangeSelectionState::shared().selectedExchange->exchangeName, QStringLiteral("Kraken"));
}

TEST_F(SelectorTest, ADetachedControllerRunsToItsEndWithoutCallingBack)
{
    world->keysStored = {QStringLiteral("coinbase")};
    world->holdChecks = true;
    bool finished = false;
    auto runner = [](std::shared_ptr<ExchangeSelectorController> c, bool *done) -> QCoro::Task<void> {
        co_await c->start();
        *done = true;
    };
    auto task = runner(controller, &finished);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !world->log.isEmpty(); }));
    controller->detach();
    controller.reset(); // the task keeps it alive
    world->holdChecks = false;
    ASSERT_TRUE(TestAsync::spinUntil([&] { return finished; }));
    EXPECT_TRUE(events.isEmpty());
    EXPECT_EQ(ExchangeSelectionState::shared().selectedExchange->exchangeName, QStringLiteral("Coinbase"));
    EXPECT_EQ(fake(state->exchangeAPI()).name(), QStringLiteral("coinbase"));
}

// ---- the shared list and selection ----

TEST_F(SelectorTest, SelectingByNameReplacesTheWholeSessionAndResetKeepsTheSelection)
{
    auto &shared = ExchangeSelectionState::shared();
    shared.exchangeList = Exchange::fromJsonList(listOf({{1, "Kraken"}, {2, "Binance"}}));
    const quint64 first = state->sessionId();
    int told = 0;
    QObject::connect(&state->session, &Session::changed, [&] { ++told; });

    state->selectExchange(QStringLiteral("BINANCE"));
    ASSERT_TRUE(shared.selectedExchange);
    EXPECT_EQ(shared.selectedExchange->exchangeName, QStringLiteral("Binance"));
    EXPECT_EQ(state->session.exchange()->exchangeName, QStringLiteral("Binance"));
    EXPECT_EQ(fake(state->exchangeAPI()).name(), QStringLiteral("binance"));
    EXPECT_FALSE(state->isCurrentSession(first));
    EXPECT_EQ(told, 1);
    EXPECT_FALSE(state->userOverview.availableBalance.isAvailable()) << "the figures went with the session";

    // A name of no exchange changes nothing.
    const quint64 second = state->sessionId();
    state->selectExchange(QStringLiteral("ftx"));
    EXPECT_TRUE(state->isCurrentSession(second));
    EXPECT_EQ(shared.selectedExchange->exchangeName, QStringLiteral("Binance"));

    ExchangeSelection::resetExchangeList();
    EXPECT_TRUE(shared.exchangeList.isEmpty());
    EXPECT_EQ(shared.selectedExchange->exchangeName, QStringLiteral("Binance"));
}

} // namespace
