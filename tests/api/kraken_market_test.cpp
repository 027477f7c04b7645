// Kraken connector: signing, keys, market data and balances.
#include "kraken_fixture.h"

#include "core/debug_log.h"
#include "core/exceptions.h"
#include "support/local_time_zone.h"

#include <QDateTime>
#include <QTimeZone>

namespace {

// Adds nothing to the fixture except a suite name of its own. GoogleTest builds a new fixture for
// each test, so a changed fake answer or stored pair does not carry over into the next one; state
// that is static to KrakenAPI, such as the nonce counter, does.
class KrakenMarketTest : public KrakenFixture
{
};

TEST_F(KrakenMarketTest, SignMatchesKrakensPublishedExample)
{
    // Kraken's documented example (spot REST authentication).
    const QString exampleSecret =
        QStringLiteral("kQH5HW/8p1uGOVjbgWA7FunAmGO8lsSUXNsu3eow76sz84Q18fWxnyRzBHCd3pd5nE9qa99HAZtuZuj6F1huXg==");
    const QString nonce = QStringLiteral("1616492376594");
    const QString data =
        QStringLiteral("nonce=1616492376594&ordertype=limit&pair=XBTUSD&price=37500&type=buy&volume=1.25");
    // The pair has to be in the store before the connector is built, and connector(false) keeps it
    // there: connector() would overwrite it with the fixture's own pair and the signature would
    // differ.
    storePair(QStringLiteral("example-key"), exampleSecret);
    auto api = connector(false);

    // Calling sign() directly with a fixed nonce makes the signature reproducible; a real request
    // would draw its nonce from nextNonce().
    const QString signature = TestAsync::await(api->sign(nonce, data, QStringLiteral("/0/private/AddOrder")));
    EXPECT_EQ(signature, QStringLiteral("4/dpxb3iT4tp/ZCVEwSnEsLxx0bqyhLpdfOpc6fn7OR8+UClSV5n9E6aSS8MPtnRfp32bAb0nmbRn6H8ndwLUQ=="));

    // The digest came from the backend's hash service, asked for exactly nonce + data.
    const auto hashes = backend.server().requestsTo("GET", QStringLiteral("/api/sign"));
    // Exactly one hash request per signature. The nonce is in the hashed text twice, once as the
    // prefix and once inside the form data: "1616492376594nonce=1616492376594&ordertype=...".
    ASSERT_EQ(hashes.size(), 1);
    EXPECT_EQ(hashes.first().query, "data=" + (nonce + data).toUtf8().toBase64());
}

TEST_F(KrakenMarketTest, MalformedSecretFailsBeforeAnyRequest)
{
    // '*' and '!' are outside the Base64 alphabet. The store and the connector still accept the
    // text, so the bad secret only shows when a request tries to sign with it.
    storePair(key(), QStringLiteral("not*base64!"));
    auto api = connector(false);
    EXPECT_THROW(TestAsync::await(api->getAccountBalanceMap()), FormatException);
    // The secret must be decoded before the digest is asked for: in the opposite order the hash
    // service would already have been called when the FormatException is thrown.
    EXPECT_TRUE(backend.server().requestsTo("GET", QStringLiteral("/api/sign")).isEmpty());
    EXPECT_TRUE(backend.relayed.isEmpty());
}

TEST_F(KrakenMarketTest, EmptyKeyPairSendsNothingToTheRelay)
{
    // connector() waits for keyPair() to have a value, and that happens here too. A value
    // therefore means that the store was read, not that a usable key exists.
    auto api = connector(false); // nothing stored: the empty pair
    try {
        TestAsync::await(api->getAccountBalanceMap());
        // FAIL() records the failure and returns from the test, so a call that does not throw
        // never reaches the checks below. An exception of another type passes the handler and
        // fails the test as well.
        FAIL() << "no failure";
    } catch (const KeyNotSetException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Key is not set for kraken"));
    }
    EXPECT_TRUE(backend.server().requestsTo("POST", QStringLiteral("/api/kraken/submit")).isEmpty());
    EXPECT_TRUE(backend.relayed.isEmpty());
}

TEST_F(KrakenMarketTest, PrivateRequestRelaysKeyAndSignatureButNeverTheSecret)
{
    auto api = connector();
    // The capture has to start before the request, otherwise the lines logged while signing and
    // relaying would escape the check for the secret.
    DebugLog::Capture log;
    TestAsync::await(api->getAccountBalanceMap());
    // A fatal assertion, because first() on an empty list is not allowed.
    ASSERT_EQ(backend.relayed.size(), 1);
    const Json &body = backend.relayed.first().body;
    EXPECT_EQ(body.at("path"), "/0/private/Balance");
    EXPECT_EQ(body.at("key"), FakeKraken::kApiKey);
    // A balance request belongs to no entity and is sent with -1; the field is still present in
    // the body.
    EXPECT_EQ(body.at("entityId"), -1);
    EXPECT_EQ(body.at("method"), "POST");
    EXPECT_FALSE(body.at("sign").get<std::string>().empty());
    // The fake Kraken verified the signature (it refuses a wrong one), and the secret went nowhere.
    for (const auto &request : backend.server().requests())
        EXPECT_FALSE(request.body.contains(secret().toUtf8()) || request.query.contains(secret().toUtf8()));
    for (const QString &line : log.lines())
        EXPECT_FALSE(line.contains(secret())) << line.toStdString();
}

TEST_F(KrakenMarketTest, BalanceMapKeepsTheAnswersOrder)
{
    // The keys are out of alphabetical order on purpose: sorted, ADA would come first and ZEUR
    // last. XETH has a zero balance and must stay in the map, and trailing zeros must not change a
    // value ("0.0123400000" reads as 0.01234).
    kraken.privateAnswers[QStringLiteral("/0/private/Balance")] =
        FakeKraken::ok(Json::parse(R"({"ZEUR": "1250.5000", "XXBT": "0.0123400000", "XETH": "0.0000000000", "ADA": "12"})"));
    auto api = connector();
    const AmountMap balances = TestAsync::await(api->getAccountBalanceMap());
    const AmountMap expected{{QStringLiteral("ZEUR"), 1250.5},
                             {QStringLiteral("XXBT"), 0.01234},
                             {QStringLiteral("XETH"), 0.0},
                             {QStringLiteral("ADA"), 12.0}};
    EXPECT_EQ(balances, expected);
}

TEST_F(KrakenMarketTest, OneUnreadableBalanceFailsTheWholeMap)
{
    // The readable ZEUR comes first, so a parser that kept what it had so far would return a map
    // with one entry. Throwing keeps a caller from taking the absent XXBT for a zero balance.
    kraken.privateAnswers[QStringLiteral("/0/private/Balance")] =
        FakeKraken::ok(Json::parse(R"({"ZEUR": "1250.5", "XXBT": "n/a"})"));
    auto api = connector();
    try {
        TestAsync::await(api->getAccountBalanceMap());
        FAIL() << "no failure";
    } catch (const FormatException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Invalid double"));
    }
}

TEST_F(KrakenMarketTest, ExtendedBalanceMap)
{
    auto api = connector();
    const BalanceMap balances = TestAsync::await(api->getAccountBalanceMapExtended());
    ASSERT_EQ(balances.size(), 2);
    EXPECT_EQ(balances.at(0).first, QStringLiteral("ZEUR"));
    EXPECT_EQ(balances.at(0).second.balance, 1250.5);
    EXPECT_EQ(balances.at(1).second.holdTrade, 0.1);
    EXPECT_EQ(backend.relayed.first().body.at("path"), "/0/private/BalanceEx");
}

TEST_F(KrakenMarketTest, TestApiKeyKeepsAWorkingPair)
{
    // The store is empty here, so the pair found afterwards can only have come from the arguments
    // of testApiKey().
    auto api = connector(false);
    EXPECT_TRUE(TestAsync::await(api->testApiKey(key(), secret())));
    ASSERT_TRUE(api->keyPair().has_value());
    EXPECT_EQ(api->keyPair()->apiKey, key());
    // testApiKey() is given just a key and a secret; the connector fills in the exchange name
    // itself.
    EXPECT_EQ(api->keyPair()->exchangeName, QStringLiteral("Kraken"));
}

TEST_F(KrakenMarketTest, TestApiKeyWithAWrongPairRestoresThePrevious)
{
    auto api = connector();
    // A copy taken before the tests, so the comparisons below see any change to the connector's
    // pair, including its secret or exchange name.
    const std::optional<ApiKeyPair> before = api->keyPair();
    // A known key with the wrong secret: Kraken refuses the signature.
    EXPECT_FALSE(TestAsync::await(api->testApiKey(key(), QStringLiteral("AAAAAAAAAAAAAAAAAAAAAA=="))));
    EXPECT_EQ(api->keyPair(), before);
    // An unknown key, and a secret that is no Base64 at all.
    EXPECT_FALSE(TestAsync::await(api->testApiKey(QStringLiteral("other"), secret())));
    // This secret fails while it is decoded, whereas the first wrong one decodes and is refused by
    // Kraken. Both end as false instead of an exception, and both must put the old pair back.
    EXPECT_FALSE(TestAsync::await(api->testApiKey(key(), QStringLiteral("***"))));
    EXPECT_EQ(api->keyPair(), before);
    // The previous pair still works.
    EXPECT_NO_THROW(TestAsync::await(api->getAccountBalanceMap()));
}

TEST_F(KrakenMarketTest, IsApiKeySetupReadsTheStoreAfresh)
{
    auto api = connector(false);
    EXPECT_FALSE(TestAsync::await(api->isApiKeySetup()));
    // The pair is written through a separate KeyStorage, so the running connector is not told. Its
    // second answer can only change if it reads the store again instead of using the pair it
    // loaded at creation.
    storePair(key(), secret());
    EXPECT_TRUE(TestAsync::await(api->isApiKeySetup()));
}

TEST_F(KrakenMarketTest, NoncesIncreaseAcrossConnectorsOnAFrozenClock)
{
    KrakenOptions o = options();
    // With the clock frozen, all three requests see the same millisecond. Nonces taken straight
    // from the clock would be equal, and Kraken refuses a nonce that does not rise.
    o.clockMs = [] { return qint64(1700000000000); };
    storePair(key(), secret());
    const User user(QString::fromLatin1(FakeBackend::kDemoEmail), QString::fromLatin1(FakeBackend::kDemoPassword));
    // Built without connector(), so nothing waits for the stored pair to be read; the first
    // balance request has to succeed all the same.
    auto first = KrakenAPI::create(user, o);
    auto second = KrakenAPI::create(user, o);
    TestAsync::await(first->getAccountBalanceMap());
    TestAsync::await(second->getAccountBalanceMap());
    TestAsync::await(first->getAccountBalanceMap());
    ASSERT_EQ(backend.relayed.size(), 3);
    qint64 previous = 0;
    for (const auto &r : backend.relayed) {
        // mid(6) drops "nonce=". A balance request has no other form field: with one behind the
        // nonce, toLongLong() would return 0 and the comparison would fail.
        const qint64 nonce = QString::fromStdString(r.body.at("data").get<std::string>()).mid(6).toLongLong();
        EXPECT_GT(nonce, previous);
        // Not an equality, because the counter is shared by the whole process: tests that ran
        // earlier on the real clock may already have moved it past this value.
        EXPECT_GE(nonce, 1700000000000);
        previous = nonce;
    }
}

TEST_F(KrakenMarketTest, NextNonceIsAtLeastTheLastPlusOne)
{
    // The result is the larger of the given clock and the last nonce plus one. In a fresh process
    // the calls give 1000, 1001, 1002 and 6002; after other tests the first value is higher, which
    // is why the checks are relative to it.
    const qint64 a = KrakenAPI::nextNonce(1000);
    const qint64 b = KrakenAPI::nextNonce(1000);
    const qint64 c = KrakenAPI::nextNonce(0); // a clock set back
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, b + 1);
    // A clock ahead of the counter is taken as it is, without adding one. The counter then stays
    // there, and later calls with a lower clock go on counting from it.
    const qint64 far = KrakenAPI::nextNonce(c + 5000);
    EXPECT_EQ(far, c + 5000);
}

TEST_F(KrakenMarketTest, DroppingTheConnectorWhileARequestRuns)
{
    kraken.checkSignatures = false;
    // The delay keeps the request in flight while the owner lets go of the connector below.
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/Balance"),
                    [](const Json &) { return FakeResponse::json(FakeKraken::balance()).withDelay(150); });
    auto api = connector();
    std::weak_ptr<KrakenAPI> watch = api;
    QCoro::Task<AmountMap> task = api->getAccountBalanceMap();
    api.reset(); // the exchange was switched: the owner lets go
    EXPECT_FALSE(watch.expired()) << "the running request keeps its connector";
    const AmountMap balances = TestAsync::await(std::move(task));
    EXPECT_EQ(balances.size(), 3);
    // The coroutine may drop its reference slightly after its result is delivered, so the release
    // is polled for. A reference kept for good would be a leak and would time out here.
    EXPECT_TRUE(TestAsync::spinUntil([&] { return watch.expired(); }));
}

TEST_F(KrakenMarketTest, OhlcIntervalTable)
{
    // Minutes are rounded down to the nearest interval in use: 29 gives 15, 239 gives 60 and 1439
    // gives 240. Zero and negative values fall back to 240, and anything above 21600 stays at
    // 21600. The cases sit on both sides of the steps, so a shifted comparison shows up.
    const struct
    {
        int minutes;
        const char *interval;
    } cases[] = {{-5, "240"},     {0, "240"},       {1, "1"},        {5, "1"},        {14, "1"},
                 {15, "15"},      {29, "15"},       {30, "30"},      {45, "30"},      {60, "60"},
                 {239, "60"},     {240, "240"},     {1439, "240"},   {1440, "1440"},  {10079, "1440"},
                 {10080, "10080"}, {21599, "10080"}, {21600, "21600"}, {100000, "21600"}};
    for (const auto &c : cases)
        EXPECT_EQ(KrakenAPI::ohlcInterval(c.minutes), QString::fromLatin1(c.interval)) << c.minutes;
}

TEST_F(KrakenMarketTest, OhlcReadsRowsInOrder)
{
    // No pair is stored: public market data must work without a key.
    auto api = connector(false);
    // Zero minutes selects the default interval, hence the 240 in the query below.
    const QList<OHLCData> candles = TestAsync::await(api->getOHLC(QStringLiteral("XBTEUR"), 0));
    const RecordedRequest &request = kraken.server().last();
    EXPECT_EQ(request.path, QStringLiteral("/0/public/OHLC"));
    EXPECT_EQ(request.query, "pair=XBTEUR&interval=240");
    ASSERT_EQ(candles.size(), 3);
    // Row layout: time, open, high, low, close.
    EXPECT_EQ(candles.at(0).x, QDateTime::fromSecsSinceEpoch(1706626800));
    // Checked separately because QDateTime compares points in time: a UTC value for the same
    // second would pass the line above.
    EXPECT_EQ(candles.at(0).x.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(candles.at(0).open, 43437.5);
    EXPECT_EQ(candles.at(0).high, 43593.7);
    EXPECT_EQ(candles.at(0).low, 43355.5);
    EXPECT_EQ(candles.at(0).close, 43361.1);
    EXPECT_EQ(candles.at(2).x, QDateTime::fromSecsSinceEpoch(1706634000));
}

TEST_F(KrakenMarketTest, OhlcUnreadablePriceIsZero)
{
    // Three kinds of unreadable price: text that is no number, a null, and a row that ends after
    // its open. Each gives 0 for that field alone, and the candle stays in the list. Balances are
    // stricter, where one bad number fails the whole answer.
    kraken.ohlc = FakeKraken::ok(Json::parse(R"({"X": [[1706626800, "abc", "2.5", null, "1.0"], [1706630400, "1"]]})"));
    auto api = connector(false);
    const QList<OHLCData> candles = TestAsync::await(api->getOHLC(QStringLiteral("XBTEUR"), 60));
    ASSERT_EQ(candles.size(), 2);
    EXPECT_EQ(candles.at(0).open, 0.0);
    EXPECT_EQ(candles.at(0).high, 2.5);
    EXPECT_EQ(candles.at(0).low, 0.0);
    EXPECT_EQ(candles.at(1).close, 0.0);
}

TEST_F(KrakenMarketTest, OhlcCandleTimeOutOfRangeIsMalformed)
{
    auto api = connector(false);
    // Huge reals, integers past what a signed 64-bit count holds, and seconds past what a millisecond
    // date-time holds.
    for (const char *time : {"1e300", "-1e300", "9.3e18", "18446744073709551615", "9223372036854775808",
                             "10000000000000000", "-10000000000000000"}) {
        // The time is pasted in as raw JSON so that each case keeps its number type, real or
        // integer. The bad row follows a good one: a single bad time must fail the whole call.
        // 10000000000000000 fits a signed 64-bit count as seconds, but not after multiplying by
        // 1000 for milliseconds.
        kraken.ohlc = FakeKraken::ok(Json::parse(std::string(R"({"X": [[1706626800, "1", "2", "0.5", "1.5"], [)")
                                                 + time + R"(, "1", "2", "0.5", "1.5"]]})"));
        EXPECT_THROW(TestAsync::await(api->getOHLC(QStringLiteral("XBTEUR"), 60)), FormatException) << time;
    }
    // A time written as a real still counts its whole seconds.
    kraken.ohlc = FakeKraken::ok(Json::parse(R"({"X": [[1706626800.0, "1", "2", "0.5", "1.5"]]})"));
    const QList<OHLCData> candles = TestAsync::await(api->getOHLC(QStringLiteral("XBTEUR"), 60));
    ASSERT_EQ(candles.size(), 1);
    EXPECT_EQ(candles.first().x, QDateTime::fromSecsSinceEpoch(1706626800));
}

TEST_F(KrakenMarketTest, OhlcCandleTimeNoLocalDateTimeHoldsIsMalformed)
{
    // East of UTC the zone's offset carries these past the end of what a date-time holds.
    ScopedLocalTimeZone berlin("Europe/Berlin");
    auto api = connector(false);
    // Both times still fit as UTC milliseconds. The first becomes 9223372036854775000, just 807 ms
    // below the signed 64-bit maximum, and the second leaves about 13 minutes. Berlin's offset of
    // at least one hour exceeds both margins, so a check of the multiplication alone would let
    // them through.
    for (const char *time : {"9223372036854775", "9223372036854000"}) {
        kraken.ohlc = FakeKraken::ok(Json::parse(std::string(R"({"X": [[)") + time + R"(, "1", "2", "0.5", "1.5"]]})"));
        EXPECT_THROW(TestAsync::await(api->getOHLC(QStringLiteral("XBTEUR"), 60)), FormatException) << time;
    }
    // An ordinary time in the same zone must still be read, so the range check may not refuse
    // local times as such.
    kraken.ohlc = FakeKraken::ok(Json::parse(R"({"X": [[1706626800, "1", "2", "0.5", "1.5"]]})"));
    const QList<OHLCData> candles = TestAsync::await(api->getOHLC(QStringLiteral("XBTEUR"), 60));
    ASSERT_EQ(candles.size(), 1);
    EXPECT_TRUE(candles.first().x.isValid());
    EXPECT_EQ(candles.first().x.toSecsSinceEpoch(), 1706626800);
}

TEST_F(KrakenMarketTest, TickerBestBidAndAskWithoutQuantities)
{
    auto api = connector(false);
    const TickerPrice price = TestAsync::await(api->getTicker(QStringLiteral("XBTEUR")));
    EXPECT_EQ(kraken.server().last().query, "pair=XBTEUR");
    EXPECT_EQ(price.ask, 105944.3);
    EXPECT_EQ(price.bid, 105944.2);
    // The quantities stay at 0 for this connector, so a caller must not read them as an empty
    // order book.
    EXPECT_EQ(price.askQty, 0.0);
    EXPECT_EQ(price.bidQty, 0.0);
}

TEST_F(KrakenMarketTest, PublicRefusalFailsWithKrakensText)
{
    // The refusal takes the place of the ticker body, so it has to be found in the answer's
    // content. It gets an exception type of its own, apart from the HttpException of a failed
    // transfer.
    kraken.ticker = FakeKraken::refusal(QStringLiteral("EQuery:Unknown asset pair"));
    auto api = connector(false);
    try {
        TestAsync::await(api->getTicker(QStringLiteral("NOPE")));
        FAIL() << "no failure";
    } catch (const KrakenRefusalException &e) {
        // Checks for containment, which leaves the connector free to put its own words around
        // Kraken's text.
        EXPECT_TRUE(e.message().contains(QStringLiteral("EQuery:Unknown asset pair")));
    }
}

TEST_F(KrakenMarketTest, PublicHttpFailurePropagates)
{
    kraken.server().on("GET", QStringLiteral("/0/public/Ticker"), FakeResponse::empty(503));
    auto api = connector(false);
    try {
        TestAsync::await(api->getTicker(QStringLiteral("XBTEUR")));
        FAIL() << "no failure";
    } catch (const HttpException &e) {
        EXPECT_EQ(e.status(), 503);
    }
}

TEST_F(KrakenMarketTest, FeesOfThePair)
{
    auto api = connector(false);
    const OrderFees fees = TestAsync::await(api->getFees(QStringLiteral("XBTEUR")));
    EXPECT_EQ(kraken.server().last().query, "pair=XBTEUR&info=fees");
    ASSERT_EQ(fees.fees.size(), 4);
    // The second tier: from a volume of 10000 the fee is 0.35 percent.
    EXPECT_EQ(fees.fees.at(1), OrderFees::Tier(10000, 0.35));
}

// A limit price may have as many decimals as the pair's "pair_decimals": asked once per pair, by the
// pair alone; an entry without the number is malformed.
TEST_F(KrakenMarketTest, PriceDecimalsOfThePairAreAskedOnceAndRead)
{
    // Kraken's own entry for XBT/USDT (trimmed to the fields that matter here).
    kraken.assetPairs = FakeKraken::ok(Json::parse(R"({"XBTUSDT": {"altname": "XBTUSDT", "wsname": "XBT/USDT",
        "base": "XXBT", "quote": "USDT", "cost_decimals": 5, "pair_decimals": 1, "lot_decimals": 8, "tick_size": "0.1"},
        "XETHZEUR": {"altname": "ETHEUR", "base": "XETH", "quote": "ZEUR", "pair_decimals": 2},
        "NODEC": {"altname": "NODEC", "base": "X", "quote": "ZEUR"}})"));
    auto api = connector(false);
    EXPECT_EQ(TestAsync::await(api->getPriceDecimals(QStringLiteral("XBTUSDT"))), 1);
    EXPECT_EQ(kraken.server().last().query, "pair=XBTUSDT");
    // The entry is filed under XETHZEUR and only its altname reads ETHEUR, yet its 2 decimals must
    // be found.
    EXPECT_EQ(TestAsync::await(api->getPriceDecimals(QStringLiteral("ETHEUR"))), 2);
    // Counted after two different pairs. Asking for XBTUSDT again, with ETHEUR in between, shows
    // that the connector remembers more than the last pair.
    const auto asked = kraken.server().requestsTo("GET", QStringLiteral("/0/public/AssetPairs")).size();
    EXPECT_EQ(TestAsync::await(api->getPriceDecimals(QStringLiteral("XBTUSDT"))), 1);
    EXPECT_EQ(kraken.server().requestsTo("GET", QStringLiteral("/0/public/AssetPairs")).size(), asked) << "kept, not asked again";
    // NODEC lacks "pair_decimals". It throws instead of giving 0, which a caller would take for
    // whole-number prices.
    EXPECT_THROW(TestAsync::await(api->getPriceDecimals(QStringLiteral("NODEC"))), FormatException);
}

TEST_F(KrakenMarketTest, UnreadableFeesGiveTheEmptyFees)
{
    // "fees" is a text where a list of tiers is expected. Unlike getPriceDecimals(), getFees()
    // does not throw on this: it logs the problem and returns no tiers, so callers must be ready
    // for an empty list.
    kraken.assetPairs = FakeKraken::ok(Json::parse(R"({"XXBTZEUR": {"fees": "none"}})"));
    auto api = connector(false);
    DebugLog::Capture log;
    const OrderFees fees = TestAsync::await(api->getFees(QStringLiteral("XBTEUR")));
    EXPECT_TRUE(fees.fees.isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Error parsing OrderFees: ")));
}

TEST_F(KrakenMarketTest, AssetsWithoutPointInTheAnswersOrder)
{
    auto api = connector(false);
    const QList<ExchangeAsset> assets = TestAsync::await(api->getAssets());
    ASSERT_EQ(assets.size(), 3);
    EXPECT_EQ(assets.at(0).altname, QStringLiteral("XBT"));
    EXPECT_EQ(assets.at(0).decimals, 10);
    EXPECT_EQ(assets.at(0).displayDecimals, 5);
    EXPECT_EQ(assets.at(0).aclass, QStringLiteral("currency"));
    EXPECT_EQ(assets.at(0).status, QStringLiteral("enabled"));
    EXPECT_EQ(assets.at(1).altname, QStringLiteral("ETH"));
    EXPECT_EQ(assets.at(2).altname, QStringLiteral("EUR"));
}

TEST_F(KrakenMarketTest, TradingAvailableOnlyWhenOnline)
{
    auto api = connector(false);
    EXPECT_TRUE(TestAsync::await(api->isTradingAvailable()));
    // The last two differ from "online" only by a capital letter and a trailing space: the
    // comparison is exact, so any status not known to mean online counts as unavailable.
    for (const char *status : {"maintenance", "cancel_only", "post_only", "Online", "online "}) {
        // The same connector is asked again after each change, so it may not remember an earlier
        // status.
        kraken.systemStatus = FakeKraken::defaultSystemStatus(QString::fromLatin1(status));
        // A new capture for each status, so that a line logged in an earlier round cannot satisfy
        // the check.
        DebugLog::Capture log;
        EXPECT_FALSE(TestAsync::await(api->isTradingAvailable())) << status;
        EXPECT_TRUE(log.contains(QStringLiteral("Response: "))) << status;
    }
}

TEST_F(KrakenMarketTest, BaseCurrencyDefaultsUntilTheSettingLoads)
{
    auto api = connector(false);
    EXPECT_EQ(api->getExchangeName(), QStringLiteral("Kraken"));
    // One currency has three forms: Kraken's asset code (ZEUR), the symbol for display, and the
    // name used in trading pairs (EUR). They are not interchangeable.
    EXPECT_EQ(api->getBaseCurrency(), QStringLiteral("ZEUR"));
    EXPECT_EQ(api->getBaseCurrencySymbol(), QStringLiteral("€"));
    EXPECT_EQ(api->getBaseCurrencyTradingPairName(), QStringLiteral("EUR"));

    // Filed under the exchange's name, and set before the load below, which is what fetches it.
    backend.exchangeSettings[QStringLiteral("Kraken")] =
        Json{{"id", 7}, {"baseCurrency", FakeBackend::fiatRecord(2, QStringLiteral("USD"), QStringLiteral("ZUSD"),
                                                                 QStringLiteral("US Dollar"), QStringLiteral("$"))}};
    TestAsync::await(api->loadExchangeSetting(*api->backend()));
    // All three forms must change together; a mix of ZUSD and EUR would pair balances in one
    // currency with markets in another.
    EXPECT_EQ(api->getBaseCurrency(), QStringLiteral("ZUSD"));
    EXPECT_EQ(api->getBaseCurrencySymbol(), QStringLiteral("$"));
    EXPECT_EQ(api->getBaseCurrencyTradingPairName(), QStringLiteral("USD"));
}

} // namespace
