// The background price-change pass against the fake backend, a recording notifier and a preferences
// file of the test's own.
#include "notify/notification_service.h"
#include "notify/price_change_check.h"
#include "notify/price_change_service.h"

#include "core/debug_log.h"
#include "fakes/fake_backend.h"
#include "support/async.h"
#include "support/unreachable_secure_store.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using PriceChangeCheck::Step;

namespace {

// Keeps notifications in the order they were sent instead of showing them, so a test can count
// them and look at their contents after a pass.
class RecordingNotifier : public LocalNotifier
{
public:
    void showLocalNotification(const LocalNotification &notification) override { shown.append(notification); }
    QList<LocalNotification> shown;
};

TEST(PriceChangeRule, ThresholdsAreStrict)
{
    struct Case
    {
        double pnl;
        double last;
        Step step;
    };
    // The first row depends on how the rule is calculated. In doubles 1.1 - 1.0 comes out slightly
    // above 0.1, so a test on the difference would notify, while 1.1 > 1.0 + 0.1 is false. The row
    // 1.2 against 1.3 is just as sensitive for a fall. A nan ratio compares false with everything,
    // so it must end in keep and not be stored as a new base.
    const Case cases[] = {
        {1.1, 1.0, Step::keep},     // 1.0 + 0.1 == 1.1: not greater
        {1.11, 1.0, Step::notify},
        {1.20, 1.11, Step::keep},
        {1.22, 1.11, Step::notify},
        {1.15, 1.3, Step::rebase},
        {1.2, 1.3, Step::keep},     // a fall of exactly 0.1 at most
        {1.26, 1.15, Step::notify},
        {std::nan(""), 1.0, Step::keep},
        {0.85, 1.0, Step::rebase},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PriceChangeCheck::decide(c.pnl, c.last), c.step) << c.pnl << " against " << c.last;
}

TEST(PriceChangeRule, NotificationTextsNameAmountProfitAndQuote)
{
    Order order;
    order.id = 4711;
    order.asset = QStringLiteral("XBT");
    order.anzahl = 0.5;
    order.pnl = 1.25;
    order.pnlEuro = 1234.5;
    order.tradingPair.quote = QStringLiteral("EUR");
    // The ratio 1.25 is shown as its distance from break-even: (1.25 - 1) * 100 gives +25.00%. The
    // amount has four decimals and the profit two, with a thousands separator. The payload is the
    // order id as text, separate from the notification id 17.
    const LocalNotification n = PriceChangeCheck::notificationFor(order, 17);
    EXPECT_EQ(n.id, 17);
    EXPECT_EQ(n.title, QStringLiteral("Position: 0.5000 XBT"));
    EXPECT_EQ(n.body, QStringLiteral("PNL: +25.00%\nProfit: 1,234.50 EUR."));
    EXPECT_EQ(n.payload, QStringLiteral("4711"));
}

TEST(NotificationService, NotifyCallCarriesTitleBodyAndDefaultAction)
{
    // The positions follow the desktop Notify call: index 1 is the id to replace, where 0 asks for
    // a new notification, 3 is the title, 4 the body and 5 the list of actions.
    const QList<QVariant> args = NotificationService::notifyArguments({3, QStringLiteral("T"), QStringLiteral("B"), QStringLiteral("9")});
    ASSERT_EQ(args.size(), 8);
    EXPECT_EQ(args.at(1).toUInt(), 0u) << "never replaces another notification";
    EXPECT_EQ(args.at(3).toString(), QStringLiteral("T"));
    EXPECT_EQ(args.at(4).toString(), QStringLiteral("B"));
    EXPECT_TRUE(args.at(5).toStringList().contains(QStringLiteral("default")));
}

// Starts each test with notifications switched on and three positions at ratio 1.0, which is
// break-even. Nothing is due until a test moves a ratio. GoogleTest builds a new fixture for each
// test, so stored ratios do not carry over.
class PriceChangePass : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // runPass and the service tests use the same address and password, so they have to be
        // changed together.
        backend.addAccount(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1"));
        TestAsync::await(prefs.init());
        prefs.setEnablePriceChangeNotifications(true);
        const Json ticker = FakeBackend::tickerRecord(1, QStringLiteral("XBT"), QStringLiteral("Bitcoin"), 100.0);
        backend.positions[QStringLiteral("Kraken")] = Json::array(
            {position(101, ticker, 1.0), position(102, ticker, 1.0), position(103, ticker, 1.0)});
    }

    // The ratio is written over the finished record, so tests set it without working out matching
    // prices.
    static Json position(qint64 id, const Json &ticker, double pnl)
    {
        Json record = FakeBackend::positionRecord(id, ticker, 1.0, 100.0);
        record["pnl"] = pnl;
        return record;
    }

    // Index 0, 1 and 2 are the positions 101, 102 and 103. This edits the backend's data directly,
    // so it must come before the pass that should see it.
    void setPnl(int index, double pnl) { backend.positions[QStringLiteral("Kraken")].at(index)["pnl"] = pnl; }

    // Runs one pass and returns its result: true also when the user has switched notifications
    // off, false when the orders could not be fetched. The id source is fixed at 7 so that tests
    // can recognise the notification id.
    bool runPass()
    {
        BackendOptions options;
        options.baseUrl = backend.baseUrl();
        return TestAsync::await(PriceChangeCheck::checkPriceChangeForOrders(
            notifier, prefs, User(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1")), options,
            [] { return 7; }));
    }

    // Counts the GET requests for the order list, which shows whether a pass got as far as asking
    // for positions.
    int assetRequests() const
    {
        return int(const_cast<FakeBackend &>(backend).server().requestsTo("GET", QStringLiteral("/api/kraken-order")).size());
    }

    // Declared before prefs, whose file path is built from it. Members are destroyed in reverse,
    // so the directory is removed after prefs is gone.
    QTemporaryDir dir;
    FakeBackend backend;
    AppPrefs prefs{dir.filePath(QStringLiteral("prefs.json"))};
    std::shared_ptr<RecordingNotifier> notifier = std::make_shared<RecordingNotifier>();
};

TEST_F(PriceChangePass, SwitchedOffSendsNothing)
{
    prefs.setEnablePriceChangeNotifications(false);
    setPnl(0, 2.0);
    // Being switched off counts as a successful pass, even though position 101 would be due at
    // 2.0.
    EXPECT_TRUE(runPass());
    EXPECT_EQ(assetRequests(), 0);
    EXPECT_TRUE(notifier->shown.isEmpty());
}

TEST_F(PriceChangePass, RiseAboveTheThresholdNotifiesOnceAndStoresTheRatio)
{
    setPnl(0, 1.1); // exactly 0.1 above break-even: nothing
    setPnl(1, 1.11);
    setPnl(2, 1.5); // also due, but only one notification per pass
    // With no stored ratio a position is measured from 1.0. 101 stays at the limit of 1.1, 102
    // passes it with 1.11 and is notified, and the pass ends before 103.
    EXPECT_TRUE(runPass());
    ASSERT_EQ(notifier->shown.size(), 1);
    EXPECT_EQ(notifier->shown.first().payload, QStringLiteral("102"));
    EXPECT_EQ(notifier->shown.first().id, 7);
    EXPECT_EQ(prefs.getLastNotificationPNL(102), 1.11);
    EXPECT_FALSE(prefs.getLastNotificationPNL(101).has_value());
    EXPECT_FALSE(prefs.getLastNotificationPNL(103).has_value()) << "positions after the notified one wait";

    // The next pass: 102 is measured from 1.11 now; 103 gets its turn.
    EXPECT_TRUE(runPass());
    ASSERT_EQ(notifier->shown.size(), 2);
    EXPECT_EQ(notifier->shown.last().payload, QStringLiteral("103"));
    // 102 and 103 are now stored at 1.11 and 1.5, their current ratios, and 101 has still not
    // passed 1.1.
    EXPECT_TRUE(runPass());
    EXPECT_EQ(notifier->shown.size(), 2) << "nothing moved: no more notifications";
}

TEST_F(PriceChangePass, FallReBasesSilentlySoALaterRiseCountsFromThere)
{
    Order stored;
    stored.id = 101;
    stored.pnl = 1.3;
    prefs.setLastNotificationPNL(stored);
    // 1.15 lies below 1.3 - 0.1 = 1.2, so the stored ratio drops to 1.15 without a notification.
    setPnl(0, 1.15);
    EXPECT_TRUE(runPass());
    EXPECT_TRUE(notifier->shown.isEmpty());
    EXPECT_EQ(prefs.getLastNotificationPNL(101), 1.15);
    // 1.26 is above 1.15 + 0.1 = 1.25 but still below the old 1.3. Only the lowered base can make
    // this notify.
    setPnl(0, 1.26);
    EXPECT_TRUE(runPass());
    ASSERT_EQ(notifier->shown.size(), 1);
    EXPECT_EQ(prefs.getLastNotificationPNL(101), 1.26);
}

TEST_F(PriceChangePass, NetworkFailureNotifiesAndStoresNothing)
{
    // This ratio would be due if the orders arrived, so the empty notifier below is the result of
    // the failed request.
    setPnl(0, 2.0);
    backend.server().on("GET", QStringLiteral("/api/kraken-order"), FakeResponse::json(Json{{"error", "down"}}, 500));
    DebugLog::Capture log;
    EXPECT_FALSE(runPass());
    EXPECT_TRUE(notifier->shown.isEmpty());
    EXPECT_FALSE(prefs.getLastNotificationPNL(101).has_value());
    EXPECT_FALSE(log.contains(QStringLiteral("Scheduler executed")));
}

// The background service's entry: the selected profile's credentials are read once at the start, the
// timer ticks every 900 seconds (the first tick a whole period later), and each tick runs one pass with
// a notifier of its own. Ticks are driven directly: no test waits for the period.
class PriceChangeServiceTest : public PriceChangePass
{
protected:
    PriceChangeServiceOptions options(std::shared_ptr<SecureStore> secure)
    {
        PriceChangeServiceOptions o;
        o.keys = KeyStorage(std::move(secure));
        // The service gets its own copy, yet tests read the ratios it stored through the fixture's
        // prefs, so both must work on the same stored values.
        o.prefs = prefs;
        o.backend.baseUrl = backend.baseUrl();
        // Hands out the same recorder each time and counts the calls, so shown collects over
        // several ticks. The function holds a pointer to the fixture, so a service must not
        // outlive it.
        o.makeNotifier = [this] {
            ++notifiersMade;
            return std::static_pointer_cast<LocalNotifier>(notifier);
        };
        o.ids = [] { return 3; };
        return o;
    }
    // One tick and the end of its pass.
    bool tick(PriceChangeService &service)
    {
        // The spy is connected before the tick, so a pass that ends at once is not missed.
        QSignalSpy finished(&service, &PriceChangeService::passFinished);
        service.tick();
        EXPECT_TRUE(TestAsync::spinUntil([&] { return finished.count() == 1; }));
        // The expectation above does not stop the function on a timeout. The count is checked
        // again so that first() is not called on an empty list.
        return finished.count() == 1 && finished.first().first().toBool();
    }

    int notifiersMade = 0;
};

TEST_F(PriceChangeServiceTest, StartReadsTheSelectedProfileOnceAndEachTickRunsOnePass)
{
    auto secure = std::make_shared<MemorySecureStore>();
    // Shares the store with the service below, so what is written here is what the service reads
    // at its start.
    KeyStorage keys(secure);
    TestAsync::await(keys.writeUser(User(QStringLiteral("someone@example.org"), QStringLiteral("x")))); // default
    TestAsync::await(keys.addProfile(QStringLiteral("work")));
    // writeUser stores into the selected profile. The default profile keeps another user, so
    // finding ann's address later proves that the selection was followed.
    TestAsync::await(keys.selectProfile(LocalUserProfile(QStringLiteral("work"))));
    TestAsync::await(keys.writeUser(User(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1"))));
    setPnl(0, 1.5);

    PriceChangeService service(options(secure));
    EXPECT_FALSE(service.timer().isActive()) << "nothing runs before the start";
    TestAsync::await(service.onStart());
    EXPECT_EQ(service.user().email, QStringLiteral("ann@example.org"));
    EXPECT_TRUE(service.timer().isActive());
    EXPECT_FALSE(service.timer().isSingleShot());
    EXPECT_EQ(service.timer().intervalAsDuration(), std::chrono::milliseconds(900'000));
    EXPECT_EQ(assetRequests(), 0) << "the first pass waits a whole period";

    // Another sign-in later is not seen: the user was read once.
    TestAsync::await(keys.writeUser(User(QStringLiteral("bob@example.org"), QStringLiteral("other"))));
    DebugLog::Capture log;
    EXPECT_TRUE(tick(service));
    EXPECT_TRUE(log.contains(QStringLiteral("service is successfully running ")));
    EXPECT_TRUE(log.contains(QStringLiteral("notificationsEnabledByUser: true")));
    EXPECT_TRUE(log.contains(QStringLiteral("Scheduler executed")));
    ASSERT_EQ(notifier->shown.size(), 1);
    EXPECT_EQ(notifier->shown.first().payload, QStringLiteral("101"));
    EXPECT_EQ(notifier->shown.first().id, 3);
    EXPECT_EQ(prefs.getLastNotificationPNL(101), 1.5);
    EXPECT_EQ(assetRequests(), 1);
    EXPECT_EQ(service.user().email, QStringLiteral("ann@example.org"));

    // 101 is now measured from the stored 1.5, so the second pass succeeds without a new
    // notification.
    EXPECT_TRUE(tick(service));
    EXPECT_EQ(notifiersMade, 2) << "each tick makes its own notifier";
    EXPECT_EQ(notifier->shown.size(), 1) << "nothing moved since";
}

TEST_F(PriceChangeServiceTest, SwitchedOffTicksAskTheBackendNothing)
{
    auto secure = std::make_shared<MemorySecureStore>();
    TestAsync::await(KeyStorage(secure).writeUser(User(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1"))));
    prefs.setEnablePriceChangeNotifications(false);
    setPnl(0, 2.0);
    PriceChangeService service(options(secure));
    TestAsync::await(service.onStart());
    DebugLog::Capture log;
    EXPECT_TRUE(tick(service));
    EXPECT_TRUE(log.contains(QStringLiteral("NOT starting background task")));
    EXPECT_EQ(assetRequests(), 0);
    // Counts requests of every kind, so this also rules out calls other than the one for the
    // orders.
    EXPECT_EQ(backend.server().requestCount(), 0);
    EXPECT_TRUE(notifier->shown.isEmpty());
}

TEST_F(PriceChangeServiceTest, AnUnreadableStoreStillStartsAndEveryPassFailsWithoutStoring)
{
    setPnl(0, 2.0);
    PriceChangeService service(options(std::make_shared<UnreachableSecureStore>()));
    TestAsync::await(service.onStart());
    EXPECT_TRUE(service.timer().isActive()) << "the next tick tries again";
    // The failed read leaves an empty user behind and does not stop the start. The tick below then
    // runs its pass with that user and reports false.
    EXPECT_TRUE(service.user().email.isEmpty());
    EXPECT_FALSE(tick(service));
    EXPECT_TRUE(notifier->shown.isEmpty());
    EXPECT_FALSE(prefs.getLastNotificationPNL(101).has_value());
}

} // namespace

