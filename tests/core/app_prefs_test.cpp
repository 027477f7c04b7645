/*
 * Exercises a preference store kept in one JSON file, from first start to damaged files. The
 * fixture gives each test an empty directory, and its helper opens a store there and waits for
 * init(), before which readers answer defaults and writers change nothing. Objects open on the
 * same path share their values, so a test that wants the disk's view closes them or calls sync()
 * and reads the file itself. The clock and the store review are passed in, which makes the update
 * check and the rating prompt repeatable.
 */
#include "storage/app_prefs.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "support/async.h"

#include "support/local_time_zone.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono;

namespace {

// Answers the availability question with a fixed value and counts both calls, so a test can tell
// "asked but not prompted" from "not asked at all".
class FakeStoreReview : public StoreReview
{
public:
    explicit FakeStoreReview(bool available) : available_(available) {}
    QCoro::Task<bool> isAvailable() override
    {
        ++asked;
        co_return available_;
    }
    QCoro::Task<void> requestReview() override
    {
        ++prompts;
        co_return;
    }
    int asked = 0;
    int prompts = 0;

private:
    bool available_;
};

// Google Test builds a new fixture for each test, so no preferences carry over from one test to
// the next.
class AppPrefsTest : public ::testing::Test
{
protected:
    QString path() const { return dir_.filePath(QStringLiteral("prefs.json")); }

    // init() has finished before the object is handed back, so the caller can read stored values
    // at once. Tests that depend on time pass a clock that returns a fixed moment.
    AppPrefs initialized(AppPrefs::Clock clock = {}, std::shared_ptr<StoreReview> review = {})
    {
        AppPrefs prefs(path(), std::move(clock), std::move(review));
        TestAsync::await(prefs.init());
        return prefs;
    }

    // Writes the raw file before any AppPrefs opened it.
    void writeFile(const QByteArray &json)
    {
        QFile f(path());
        // A failed ASSERT leaves only this helper, not the calling test, and it requires the
        // helper to return void.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(json);
    }

    // As a fixture member it outlives the AppPrefs objects local to a test body, so their file
    // still has a directory when they close.
    QTemporaryDir dir_;
};

} // namespace

TEST_F(AppPrefsTest, FreshInstallationReadsTheDefaults)
{
    AppPrefs prefs = initialized();
    EXPECT_EQ(prefs.getTheme(), QStringLiteral("standard"));
    EXPECT_FALSE(prefs.getPriceChangeNotifications());
    EXPECT_FALSE(prefs.getEnableRequirePinOnBuyAndSell());
    // Extra security is the one flag checked here that starts switched on.
    EXPECT_TRUE(prefs.getExtraSecurityEnabled());
    EXPECT_FALSE(prefs.isApiKeySetup());
    EXPECT_EQ(prefs.getOpenTrades(), 0);
    EXPECT_EQ(prefs.getHistoryYear(), QStringLiteral("Alle"));
    EXPECT_EQ(prefs.getMeineAssetsSort()->key, QStringLiteral("kaufdatum"));
    EXPECT_TRUE(prefs.getRecurringOrderObjects().isEmpty());
    EXPECT_FALSE(prefs.getLastNotificationPNL(42).has_value());
}

TEST_F(AppPrefsTest, ValuesAreSharedAtOnceAndSurviveAReopen)
{
    {
        // Both objects are open on the same path at the same time. The enclosing block ends them
        // together, which is what makes the later object read from disk.
        AppPrefs a = initialized();
        AppPrefs b = initialized();
        // The flags and texts are set to something other than their defaults, so a lost write
        // cannot pass for a stored value.
        a.setTheme(QStringLiteral("dark"));
        a.setEnablePriceChangeNotifications(true);
        a.setEnableRequirePinOnBuyAndSell(true);
        a.setExtraSecurityEnabled(false);
        a.setApiKeySetup();
        a.setOpenTrades(3);
        a.setHistoryYear(QStringLiteral("2023"));
        a.setMeineAssetsSort(*FilterItem::filterItems().at(3));
        Order order = Order::empty();
        order.id = 7;
        order.pnl = 1.25;
        // The value is filed under the order's id, so it is read back with 7 further down.
        a.setLastNotificationPNL(order);
        // Seen through the other object before anything was written to disk.
        EXPECT_EQ(b.getTheme(), QStringLiteral("dark"));
        EXPECT_EQ(b.getOpenTrades(), 3);
    }
    // Every AppPrefs is gone, so the next one reads the file.
    AppPrefs c = initialized();
    EXPECT_EQ(c.getTheme(), QStringLiteral("dark"));
    EXPECT_TRUE(c.getPriceChangeNotifications());
    EXPECT_TRUE(c.getEnableRequirePinOnBuyAndSell());
    EXPECT_FALSE(c.getExtraSecurityEnabled());
    EXPECT_TRUE(c.isApiKeySetup());
    EXPECT_EQ(c.getOpenTrades(), 3);
    EXPECT_EQ(c.getHistoryYear(), QStringLiteral("2023"));
    // This compares pointers: the restored choice must be the list's own item, not an equal copy.
    EXPECT_EQ(c.getMeineAssetsSort(), FilterItem::filterItems().at(3));
    EXPECT_EQ(c.getLastNotificationPNL(7), 1.25);
}

TEST_F(AppPrefsTest, BeforeInitReadersAnswerDefaultsAndWritersDoNothing)
{
    // The values on disk differ from the defaults, which shows that nothing is read before init().
    writeFile(R"({"theme":"dark","extraSecurity":false,"openTrades":4})");
    AppPrefs prefs(path());
    DebugLog::Capture capture;
    prefs.setTheme(QStringLiteral("standard"));
    prefs.setOpenTrades(9);
    prefs.setHistoryYear(QStringLiteral("2020"));
    // The setters still log what they were asked to set, though nothing is stored: 9 is logged,
    // the reader answers 0, and after init() the file's 4 appears.
    EXPECT_TRUE(capture.contains(QStringLiteral("OpenTrades set to 9")));
    EXPECT_TRUE(capture.contains(QStringLiteral("HistoryYear was set to 2020")));
    EXPECT_EQ(prefs.getTheme(), QStringLiteral("standard"));
    EXPECT_TRUE(prefs.getExtraSecurityEnabled());
    EXPECT_EQ(prefs.getOpenTrades(), 0);
    // With no stored time to look at, the answer is to check.
    EXPECT_TRUE(prefs.shouldCheckForUpdate());

    AppPrefs *same = TestAsync::await(prefs.init());
    EXPECT_EQ(same, &prefs);
    EXPECT_TRUE(capture.contains(QStringLiteral("VelmoraPrefs initialized")));
    EXPECT_EQ(prefs.getTheme(), QStringLiteral("dark"));
    EXPECT_EQ(prefs.getOpenTrades(), 4);
    EXPECT_FALSE(prefs.getExtraSecurityEnabled());
    // A second init() is allowed and leaves the loaded values as they are.
    TestAsync::await(prefs.init());
    EXPECT_EQ(prefs.getOpenTrades(), 4);
}

TEST_F(AppPrefsTest, AnUnknownSortKeyGivesTheFallbackItem)
{
    writeFile(R"({"meineAssetsSort":"nichtDa"})");
    AppPrefs prefs = initialized();
    // The stored key is passed through the same lookup as any other, and an unknown one gives the
    // first item of the list instead of throwing.
    EXPECT_EQ(prefs.getMeineAssetsSort(), getFilterItem(QStringLiteral("nichtDa")));
    EXPECT_EQ(prefs.getMeineAssetsSort(), FilterItem::filterItems().at(0));
}

TEST_F(AppPrefsTest, OpenTradesNeverGoBelowZero)
{
    AppPrefs prefs = initialized();
    prefs.setOpenTrades(1);
    prefs.decreaseTrades();
    EXPECT_EQ(prefs.getOpenTrades(), 0);
    // The count is already 0 here, so this call must leave it there instead of making it -1.
    prefs.decreaseTrades();
    EXPECT_EQ(prefs.getOpenTrades(), 0);
}

TEST_F(AppPrefsTest, ApiKeySetupIsWrittenOnceAndNeverTurnedOff)
{
    AppPrefs prefs = initialized();
    prefs.setApiKeySetup();
    prefs.setApiKeySetup();
    EXPECT_TRUE(prefs.isApiKeySetup());
}

TEST_F(AppPrefsTest, AStoredValueOfTheWrongTypeFailsItsReader)
{
    // The file is valid JSON, so init() accepts it. Each value has a type its reader does not
    // take, and the error appears only when that reader is called: "[]" in quotes, for example, is
    // text and not a list.
    writeFile(R"({"extraSecurity":"yes","openTrades":1.5,"theme":true,"lastNotificationPNL.3":"x","recurringOrders":"[]"})");
    AppPrefs prefs = initialized();
    EXPECT_THROW(prefs.getExtraSecurityEnabled(), FormatException);
    EXPECT_THROW(prefs.getOpenTrades(), FormatException);
    EXPECT_THROW(prefs.getTheme(), FormatException);
    EXPECT_THROW(prefs.getLastNotificationPNL(3), FormatException);
    EXPECT_THROW(prefs.getRecurringOrderObjects(), FormatException);
}

// Start-up opens the file twice (update check, then theme). A damaged file must survive both: it is
// moved aside under a stamped name, and the application goes on with the defaults.
TEST_F(AppPrefsTest, ADamagedFileIsMovedAsideAndNeverOverwritten)
{
    // The text stops after a comma with the object still open, so it cannot be parsed, although
    // the settings before that point are legible.
    const QByteArray damaged = R"({"theme":"dark","requirePinOnBuyAndSell":true,"recurringOrders":["{}"],)";
    writeFile(damaged);
    // The moment is 01:30:00 UTC on a day when many European clocks change. The stamp in the file
    // name is therefore in UTC, 20240331-013000, with the 7 microseconds dropped.
    const AppPrefs::TimePoint now = sys_days(2024y / March / 31) + hours(1) + minutes(30) + microseconds(7);
    const auto clock = [now] { return now; };
    DebugLog::Capture capture;
    {
        AppPrefs first = initialized(clock);
        EXPECT_TRUE(first.isInitialized());
        EXPECT_TRUE(first.shouldCheckForUpdate()); // writes
        first.sync();
    }
    AppPrefs second = initialized(clock);
    // "dark" was legible in the damaged text, but nothing is salvaged from it: the defaults apply.
    EXPECT_EQ(second.getTheme(), QStringLiteral("standard"));
    EXPECT_FALSE(second.getEnableRequirePinOnBuyAndSell());
    second.setTheme(QStringLiteral("dark"));
    second.sync();

    const QString aside = path() + QStringLiteral(".damaged-20240331-013000");
    QFile moved(aside);
    ASSERT_TRUE(moved.open(QIODevice::ReadOnly));
    EXPECT_EQ(moved.readAll(), damaged);
    EXPECT_TRUE(capture.contains(QStringLiteral("moved aside to ") + aside));
    // The file in place is a fresh one holding only what was written since.
    QFile current(path());
    ASSERT_TRUE(current.open(QIODevice::ReadOnly));
    const Json onDisk = Json::parse(current.readAll().toStdString());
    EXPECT_EQ(onDisk["theme"], "dark");
    // The PIN setting stood only in the damaged file, so finding it here would mean old content
    // had leaked into the new one.
    EXPECT_FALSE(onDisk.contains("requirePinOnBuyAndSell"));
}

TEST_F(AppPrefsTest, AnotherDamagedFileInTheSameSecondGetsItsOwnName)
{
    // The clock stands still, so all the damaged files get the same stamp and need something more
    // to keep their names apart.
    const AppPrefs::TimePoint now{seconds(1'700'000'000)};
    // Only the first is broken JSON. A nested object as a value and a list at the top level parse
    // well, but count as damage too, unlike a plain value of the wrong type.
    const QList<QByteArray> texts = {"{not json", R"({"theme":{"nested":1}})", R"(["a list"])"};
    for (const QByteArray &text : texts) {
        writeFile(text);
        AppPrefs prefs = initialized([now] { return now; });
        EXPECT_EQ(prefs.getTheme(), QStringLiteral("standard")) << text.constData();
    }
    const QStringList aside = QDir(dir_.path()).entryList({QStringLiteral("prefs.json.damaged-*")}, QDir::Files, QDir::Name);
    ASSERT_EQ(aside.size(), texts.size()) << aside.join(QLatin1Char(' ')).toStdString();
    QList<QByteArray> kept;
    for (const QString &name : aside) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        kept.append(f.readAll());
    }
    // Contents are looked up in any order, so the test does not depend on how the names are told
    // apart.
    for (const QByteArray &text : texts)
        EXPECT_TRUE(kept.contains(text)) << text.constData();
}

TEST_F(AppPrefsTest, RecurringOrdersAreAppendedInOrderAndWrittenToDisk)
{
    AppPrefs prefs = initialized();
    const QDateTime when(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    const RecurringOrderObject first(QStringLiteral("XBT"), QStringLiteral("XXBTZEUR"), QStringLiteral("kraken"), when);
    RecurringOrderObject second(QStringLiteral("ETH"), QStringLiteral("XETHZEUR"), QStringLiteral("kraken"), when);
    second.amountInFiat = 25.5;
    DebugLog::Capture capture;
    // Neither call waits for the other: both plans must survive.
    auto t1 = prefs.addRecurringOrder(first);
    // The second call starts before the first task is awaited. If each call worked from its own
    // earlier copy of the list, the later write would drop the other plan.
    auto t2 = prefs.addRecurringOrder(second);
    TestAsync::await(std::move(t1));
    TestAsync::await(std::move(t2));
    EXPECT_TRUE(capture.contains(QStringLiteral("NEW RECURRING ORDER ADDED: ") + second.toString()));
    EXPECT_TRUE(capture.contains(QStringLiteral("List: ") + first.toString()));

    // Written through to the file before the task completed.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json onDisk = Json::parse(file.readAll().toStdString());
    // The array holds each plan as JSON text, not as a nested object, which is why an entry is
    // parsed a second time below.
    ASSERT_EQ(onDisk["recurringOrders"].size(), 2u);
    EXPECT_EQ(Json::parse(onDisk["recurringOrders"][1].get<std::string>()), second.toJson());

    const auto plans = prefs.getRecurringOrderObjects();
    ASSERT_EQ(plans.size(), 2);
    EXPECT_EQ(plans[0].asset, QStringLiteral("XBT"));
    EXPECT_EQ(plans[1].amountInFiat, 25.5);
    EXPECT_EQ(plans[1].lastExecution, when);
}

// Adding a plan leaves the plans already stored untouched, although they read back with a placeholder
// duration and both flags on.
TEST_F(AppPrefsTest, AddingAPlanKeepsTheStoredPlansAsTheyWere)
{
    AppPrefs prefs = initialized();
    const QDateTime when(QDate(2024, 3, 1), QTime(10, 0), Qt::UTC);
    const RecurringOrderObject first(QStringLiteral("XBT"), QStringLiteral("XXBTZEUR"), QStringLiteral("kraken"), when);
    TestAsync::await(prefs.addRecurringOrder(first));
    const RecurringOrderObject second(QStringLiteral("ETH"), QStringLiteral("XETHZEUR"), QStringLiteral("kraken"), when);
    TestAsync::await(prefs.addRecurringOrder(second));

    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Json onDisk = Json::parse(file.readAll().toStdString())["recurringOrders"];
    ASSERT_EQ(onDisk.size(), 2u);
    // The first plan is examined after the second was added, since adding is the step that could
    // have rewritten it.
    const Json stored = Json::parse(onDisk[0].get<std::string>());
    EXPECT_EQ(stored, first.toJson());
    // Had the list been rebuilt from plans read back, these three members would show the
    // placeholder duration and true for both flags.
    EXPECT_EQ(stored["duration"], 604800);
    EXPECT_EQ(stored["displayNotification"], false);
    EXPECT_EQ(stored["requestConfirmDaysBefore"], false);
}

// A plan that cannot be read (damaged, or written with an empty date by an earlier version) is skipped
// with a log line; the others still read, and adding keeps the unreadable text as it was.
TEST_F(AppPrefsTest, AnUnreadablePlanIsSkippedAndKeptWithoutBlockingTheOthers)
{
    const char *good = R"({"asset":"XBT","tradingPair":"XXBTZEUR","exchangeName":"kraken","duration":604800,)"
                       R"("lastExecution":"2024-03-01T10:00:00.000Z","amountInFiat":10.0,"displayNotification":false,)"
                       R"("requestConfirmDaysBefore":false})";
    // It has the same members as the good plan; the date is what makes it unreadable.
    const char *emptyDate = R"({"asset":"ETH","tradingPair":"XETHZEUR","exchangeName":"kraken","duration":604800,)"
                            R"("lastExecution":"","amountInFiat":10.0,"displayNotification":false,)"
                            R"("requestConfirmDaysBefore":false})";
    for (const char *bad : {"[1,2]", R"({"asset":"XBT"})", "not json", emptyDate}) {
        SCOPED_TRACE(bad);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.json"));
        {
            Json stored = Json::object();
            // The bad entry comes first, so the reader has to get past it to reach the good one.
            stored["recurringOrders"] = Json::array({bad, good});
            // The block closes the file, and so flushes it, before the store opens it.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray::fromStdString(stored.dump()));
        }
        AppPrefs prefs(file);
        TestAsync::await(prefs.init());
        DebugLog::Capture capture;
        const auto plans = prefs.getRecurringOrderObjects();
        ASSERT_EQ(plans.size(), 1);
        EXPECT_EQ(plans[0].asset, QStringLiteral("XBT"));
        EXPECT_TRUE(capture.contains(QStringLiteral("Skipping an unreadable recurring order")));

        const RecurringOrderObject plan(QStringLiteral("SOL"), QStringLiteral("SOLEUR"), QStringLiteral("kraken"),
                                        QDateTime(QDate(2024, 4, 2), QTime(9, 0), Qt::UTC));
        TestAsync::await(prefs.addRecurringOrder(plan));
        // Three entries are stored by now, but only two of them can be read.
        EXPECT_EQ(prefs.getRecurringOrderObjects().size(), 2);
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const Json onDisk = Json::parse(f.readAll().toStdString())["recurringOrders"];
        ASSERT_EQ(onDisk.size(), 3u);
        // The unreadable text keeps its place as well as its content: it stays at 0, the good plan
        // at 1, and the new one goes to the end at 2.
        EXPECT_EQ(onDisk[0], bad);
        EXPECT_EQ(Json::parse(onDisk[2].get<std::string>())["asset"], "SOL");
    }
}

TEST_F(AppPrefsTest, APlanWithoutAValidDateIsRefusedAndNothingIsWritten)
{
    AppPrefs prefs = initialized();
    const RecurringOrderObject plan(QStringLiteral("XBT"), QStringLiteral("XXBTZEUR"), QStringLiteral("kraken"), QDateTime());
    // A default QDateTime is invalid. The plan is refused when it is added, so it does not become
    // an entry that later reads would have to skip.
    EXPECT_THROW(TestAsync::await(prefs.addRecurringOrder(plan)), FormatException);
    prefs.sync();
    EXPECT_TRUE(prefs.getRecurringOrderObjects().isEmpty());
    QFile f(path());
    // With nothing to store there may be no file at all, which is just as good a result; the
    // content is checked only if one exists.
    if (f.open(QIODevice::ReadOnly)) {
        EXPECT_FALSE(Json::parse(f.readAll().toStdString()).contains("recurringOrders"));
    }
}

namespace {

struct UpdateCase
{
    // Also used as the suffix of the generated test name, so it may hold only letters, digits and
    // underscores and must be unique.
    const char *name;
    std::optional<microseconds> lastCheckBeforeNow; // nothing: never checked; negative: in the future
    bool expected;
};

// Google Test finds this by argument lookup, so it must share the namespace of UpdateCase. Without
// it a failure would print the raw bytes of the struct.
void PrintTo(const UpdateCase &c, std::ostream *os) { *os << c.name; }

class UpdateDecision : public AppPrefsTest, public ::testing::WithParamInterface<UpdateCase>
{
};

// Taken from the class so that the boundary cases follow the real interval, and held in
// microseconds so that a single one can be added exactly.
constexpr microseconds kThirtyDays = AppPrefs::kUpdateCheckInterval;

} // namespace

// The last check is stored in milliseconds; "now" carries microseconds, so the 1 µs case really
// lies one microsecond past the 30 days.
TEST_P(UpdateDecision, ChecksAfterMoreThanThirtyDaysInEitherDirection)
{
    const UpdateCase &c = GetParam();
    const AppPrefs::TimePoint stored{milliseconds(1'700'000'000'000LL)};
    // With no earlier check any time will do, so an hour later is used.
    const AppPrefs::TimePoint now = c.lastCheckBeforeNow ? stored + *c.lastCheckBeforeNow : stored + hours(1);
    if (c.lastCheckBeforeNow) {
        // A check made at "stored" puts the value in place the way the application does.
        AppPrefs earlier = initialized([stored] { return stored; });
        // This call stores the time. The object then goes out of scope, and the next one is opened
        // with the later clock.
        ASSERT_TRUE(earlier.shouldCheckForUpdate());
    }
    AppPrefs prefs = initialized([now] { return now; });
    EXPECT_EQ(prefs.shouldCheckForUpdate(), c.expected);
    // A true answer remembers now (in whole milliseconds), so the next ask says no.
    EXPECT_FALSE(prefs.shouldCheckForUpdate());
}

// The limit itself is not enough: exactly 30 days says no, one microsecond more says yes. The
// distance counts in both directions, so a last check dated 31 days ahead, as after a clock was
// set back, also leads to a new one.
INSTANTIATE_TEST_SUITE_P(
    AppPrefs, UpdateDecision,
    ::testing::Values(UpdateCase{"absent", std::nullopt, true},
                      UpdateCase{"exactly30Days", kThirtyDays, false},
                      UpdateCase{"thirtyDaysPlusOneMicrosecond", kThirtyDays + microseconds(1), true},
                      UpdateCase{"oneDay", hours(24), false},
                      UpdateCase{"thirtyOneDaysInTheFuture", -hours(24 * 31), true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AppPrefsTest, UpdateCheckStoresTheFloorOfTheMillisecondsAndLogsTheDifference)
{
    // The last 999 microseconds tell flooring from rounding: flooring stores 1700000000000
    // milliseconds, rounding would store 1700000000001.
    const AppPrefs::TimePoint first{microseconds(1'700'000'000'000'999LL)};
    AppPrefs a = initialized([first] { return first; });
    EXPECT_TRUE(a.shouldCheckForUpdate());
    a.sync();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(Json::parse(file.readAll().toStdString())["lastUpdateCheck"], 1'700'000'000'000LL);

    // 721 hours is one hour past the 30 days. The difference is taken from the floored time, so
    // the 999 microseconds cut off there join the 5 added here: 721:00:00.001004.
    const AppPrefs::TimePoint later = first + hours(721) + microseconds(5);
    // The first object is still open on the same path, so both share the stored time, but each
    // uses its own clock.
    AppPrefs b = initialized([later] { return later; });
    DebugLog::Capture capture;
    EXPECT_TRUE(b.shouldCheckForUpdate());
    EXPECT_TRUE(capture.contains(QStringLiteral("LastUpdateCheck: 1700000000000")));
    EXPECT_TRUE(capture.contains(QStringLiteral("Diff since last update check: 721:00:00.001004")));
}

namespace {

// "now" and a stored millisecond value that, multiplied by 1000 without a check, wraps around to exactly
// "now" and so looks like a check made this very moment.
constexpr qint64 kNowMicros = 1'700'000'000'000'384LL;
constexpr qint64 kWrapsToNow = 18'448'444'073'709'552LL;
// Multiplied out, this is 18448444073709552000; taking away 2^64, 18446744073709551616, leaves
// 1700000000000384. The sum is done unsigned because signed overflow is undefined and would not
// compile in a constant expression.
static_assert(quint64(kWrapsToNow) * 1000u == quint64(kNowMicros));

} // namespace

// A stored time that no clock can have written is taken as "never checked": check now and store now.
TEST_F(AppPrefsTest, AStoredUpdateCheckOutOfRangeCountsAsNeverChecked)
{
    // Most of these leave the signed 64-bit range when turned into microseconds. The fourth
    // becomes -9223372036854775000, which fits, but now minus that value is 9225072036854775384,
    // above the maximum of 9223372036854775807. The last one does not fit a signed number even
    // before the conversion.
    const QByteArray storedValues[] = {
        QByteArray::number(kWrapsToNow),
        "9223372036854775807",
        "-9223372036854775808",
        "-9223372036854775", // fits in microseconds, but its distance to now does not
        "-9300000000000000",
        "18446744073709551615",
    };
    for (const QByteArray &stored : storedValues) {
        SCOPED_TRACE(stored.constData());
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("p.json"));
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(R"({"lastUpdateCheck":)") + stored + "}");
        }
        const AppPrefs::TimePoint now{microseconds(kNowMicros)};
        AppPrefs prefs(file, [now] { return now; });
        TestAsync::await(prefs.init());
        DebugLog::Capture capture;
        EXPECT_TRUE(prefs.shouldCheckForUpdate());
        EXPECT_TRUE(capture.contains(QStringLiteral("out of range")));
        // The first call replaced the bad value with now, so the distance is close to zero and the
        // answer is no.
        EXPECT_FALSE(prefs.shouldCheckForUpdate());
        prefs.sync();
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(Json::parse(f.readAll().toStdString())["lastUpdateCheck"], kNowMicros / 1000);
    }
}

// A whole number beyond the signed 64-bit range is refused by the reader that wants one, and any such value
// is written back exactly as it was read.
TEST_F(AppPrefsTest, WholeNumbersBeyondTheSignedRangeAreRefusedAndKept)
{
    // The number is 2^64 - 1, which fits 64 bits only without a sign. One copy sits under a key
    // with a reader, the other under a key that nothing here asks for.
    writeFile(R"({"openTrades":18446744073709551615,"fromANewerVersion":18446744073709551615})");
    AppPrefs prefs = initialized();
    EXPECT_THROW(prefs.getOpenTrades(), FormatException);
    // Changing one setting makes sync() write the whole file, including the values that were not
    // touched.
    prefs.setTheme(QStringLiteral("dark"));
    prefs.sync();
    QFile f(path());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const Json onDisk = Json::parse(f.readAll().toStdString());
    // The digits are compared as text because a detour through double would show as an exponent
    // form such as 1.8446744073709552e+19.
    EXPECT_EQ(onDisk["fromANewerVersion"].dump(), "18446744073709551615");
    EXPECT_EQ(onDisk["openTrades"].dump(), "18446744073709551615");
    EXPECT_EQ(onDisk["theme"], "dark");
}

TEST_F(AppPrefsTest, AppRatingIsAskedOncePerInstallationEvenWithoutAPrompt)
{
    auto review = std::make_shared<FakeStoreReview>(false);
    AppPrefs prefs = initialized({}, review);
    TestAsync::await(prefs.checkAppRating());
    TestAsync::await(prefs.checkAppRating());
    // A "not available" answer uses up the one attempt: the second call does not even ask the
    // store.
    EXPECT_EQ(review->asked, 1);
    EXPECT_EQ(review->prompts, 0);

    auto available = std::make_shared<FakeStoreReview>(true);
    // A separate directory stands for another installation; the fixture's file already remembers
    // that the rating was handled.
    QTemporaryDir other;
    AppPrefs fresh(other.filePath(QStringLiteral("p.json")), {}, available);
    TestAsync::await(fresh.init());
    TestAsync::await(fresh.checkAppRating());
    TestAsync::await(fresh.checkAppRating());
    EXPECT_EQ(available->prompts, 1);
}

TEST_F(AppPrefsTest, AppRatingBeforeInitAsksEveryTime)
{
    auto review = std::make_shared<FakeStoreReview>(true);
    AppPrefs prefs(path(), {}, review);
    TestAsync::await(prefs.checkAppRating());
    TestAsync::await(prefs.checkAppRating());
    // init() was not called, so the first prompt cannot be remembered and the second call prompts
    // again.
    EXPECT_EQ(review->prompts, 2);
}

TEST(DesktopStoreReview, IsNeverAvailable)
{
    DesktopStoreReview review;
    EXPECT_FALSE(TestAsync::await(review.isAvailable()));
}

namespace {
// Builds on the Berlin time zone fixture instead of AppPrefsTest, because the skipped hour exists
// only in a zone that changes its clocks. It therefore brings its own directory.
class AppPrefsGapTime : public BerlinLocalTime
{
protected:
    QTemporaryDir dir_;
};
} // namespace

// A plan last run at a local time the clocks skipped is stored readably and does not block later plans.
TEST_F(AppPrefsGapTime, APlanMadeAtAGapTimeIsStoredReadably)
{
    AppPrefs prefs(dir_.filePath(QStringLiteral("p.json")));
    TestAsync::await(prefs.init());
    const RecurringOrderObject atGap(QStringLiteral("XBT"), QStringLiteral("XXBTZEUR"), QStringLiteral("kraken"), gapTime());
    TestAsync::await(prefs.addRecurringOrder(atGap));
    const RecurringOrderObject later(QStringLiteral("ETH"), QStringLiteral("XETHZEUR"), QStringLiteral("kraken"), afterGap());
    TestAsync::await(prefs.addRecurringOrder(later));
    const auto plans = prefs.getRecurringOrderObjects();
    ASSERT_EQ(plans.size(), 2);
    // The skipped local time is stored as a real moment, so the plan reads back with the time that
    // follows the gap.
    EXPECT_EQ(plans[0].lastExecution, afterGap());
    EXPECT_EQ(plans[1].asset, QStringLiteral("ETH"));
}
