// The shared part of every connector: placeholders, client order ids, the amount format, the setting
// and the operations a connector does not provide.
#include "api/i_exchange_api.h"
#include "core/debug_log.h"
#include "core/exceptions.h"
#include "support/async.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The least a connector must provide; counts what reaches the exchange so tests can tell that the
// unprovided operations never get that far.
class MinimalConnector : public IExchangeAPI
{
public:
    // Incremented by the overrides that stand for exchange traffic: balance, ticker, OHLC, buy and
    // sell. The name, currency and key overrides leave it alone, so a test can read it as the
    // number of would-be requests.
    int requests = 0;

    QString getExchangeName() const override { return QStringLiteral("Minimal"); }
    // Reads the stored setting on each call, so the tests can observe a loaded or replaced setting
    // through this getter. "ZEUR" appears only while altname is unset.
    QString getBaseCurrency() const override { return setting().baseCurrency.altname.value_or(QStringLiteral("ZEUR")); }
    QString getBaseCurrencySymbol() const override { return QStringLiteral("€"); }
    QString getBaseCurrencyTradingPairName() const override { return QStringLiteral("EUR"); }
    QCoro::Task<bool> isApiKeySetup() override { co_return false; }
    void readApiKey() override {}
    QCoro::Task<bool> testApiKey(QString, QString) override { co_return false; }
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        ++requests;
        co_return AmountMap{};
    }
    QCoro::Task<TickerPrice> getTicker(QString) override
    {
        ++requests;
        co_return TickerPrice{};
    }
    QCoro::Task<QList<OHLCData>> getOHLC(QString, int) override
    {
        ++requests;
        co_return QList<OHLCData>{};
    }
    QCoro::Task<HttpResponse> buy(TickerInfo, QString, std::optional<double>) override
    {
        ++requests;
        co_return HttpResponse{};
    }
    QCoro::Task<HttpResponse> sell(Order, QString) override
    {
        ++requests;
        co_return HttpResponse{};
    }
    void openTxInBrowser(QString) override {}
};

// Awaits the task and checks that it ends in UnimplementedOperationException carrying the given
// operation name. The task is created while the arguments are evaluated, before the try block is
// entered, so the operation has to report its failure through the task; a throw at the call itself
// would escape this helper. Exceptions of other types are not caught here and fail the calling
// test.
template<typename T>
void expectUnimplemented(QCoro::Task<T> &&task, const char *operation)
{
    try {
        TestAsync::await(std::move(task));
        // Reached only if the await returned normally. The failure is non-fatal, so the caller
        // goes on to check its remaining operations.
        ADD_FAILURE() << operation << " completed";
    } catch (const UnimplementedOperationException &e) {
        EXPECT_EQ(e.operation(), QString::fromLatin1(operation));
    }
}

TEST(IExchangeApiTest, PlaceholdersForKrakenInAnyLetterCase)
{
    // The last spelling mixes cases within the word, so comparing against a few fixed spellings
    // would not be enough to pass.
    for (const char *name : {"kraken", "Kraken", "KRAKEN", "kRaKeN"}) {
        EXPECT_EQ(IExchangeAPI::getExchangeApiKeyPlaceholder(QString::fromLatin1(name)),
                  QStringLiteral("Tq7Lm....Wzr4Xs2Kp8YdHuAcEj"))
            << name;
        EXPECT_EQ(IExchangeAPI::getExchangeApiSecretPlaceholder(QString::fromLatin1(name)),
                  QStringLiteral("Rk2vW8tQe...Hm5Lx9PcZa3NbY7u...=="))
            << name;
    }
    // "krakenx" begins with a known name, so a prefix match would wrongly give it a placeholder.
    // Unknown and empty names give an empty string; Qt compares null and empty strings as equal,
    // so the two are not told apart here.
    for (const char *name : {"kucoin", "binance", "", "krakenx"}) {
        EXPECT_EQ(IExchangeAPI::getExchangeApiKeyPlaceholder(QString::fromLatin1(name)), QString()) << name;
        EXPECT_EQ(IExchangeAPI::getExchangeApiSecretPlaceholder(QString::fromLatin1(name)), QString()) << name;
    }
}

TEST(IExchangeApiTest, RandomOidIsEightCharactersOfTheAlphabet)
{
    auto connector = std::make_shared<MinimalConnector>();
    // Fatal on mismatch, because the coverage check at the end compares the number of distinct
    // characters with this same size.
    ASSERT_EQ(IExchangeAPI::oidAlphabet().size(), 62);
    QSet<QChar> seen;
    // 500 ids of 8 characters give 4000 picks. The chance that a given character never appears is
    // (61/62)^4000, about 6e-29, so a missing character points to the generator and not to bad
    // luck.
    for (int i = 0; i < 500; ++i) {
        const QString oid = connector->getRandomOidString();
        ASSERT_EQ(oid.size(), 8);
        for (QChar c : oid) {
            ASSERT_TRUE(IExchangeAPI::oidAlphabet().contains(c)) << oid.toStdString();
            seen.insert(c);
        }
    }
    // 4000 uniform picks from 62 characters miss one with negligible probability.
    EXPECT_EQ(seen.size(), 62);
}

TEST(IExchangeApiTest, RandomOidsDifferBetweenConnectors)
{
    // A fixed seed would hand out the same client order ids after every start.
    auto a = std::make_shared<MinimalConnector>();
    auto b = std::make_shared<MinimalConnector>();
    // Two ids from each connector are joined, so 16 characters are compared. With uniform
    // independent picks an accidental match has a chance of 1 in 62^16, roughly 2e-29.
    EXPECT_NE(a->getRandomOidString() + a->getRandomOidString(), b->getRandomOidString() + b->getRandomOidString());
}

TEST(IExchangeApiTest, AmountFormat)
{
    auto connector = std::make_shared<MinimalConnector>();
    // The pattern has no mandatory digit before the point and one after it, so 0.5 gives ".5" and
    // 2 gives "2.0". Its eight decimal places cut the rest off: 0.123456789 becomes ".12345678",
    // where rounding would give ".12345679".
    const struct
    {
        double value;
        const char *text;
    } cases[] = {{0.5, ".5"}, {2, "2.0"}, {0.123456789, ".12345678"}, {1234567.25, "1234567.25"}, {0.00000001, ".00000001"},
                 // The digits, never the binary expansion ("71790568.40000001") and never rounded up.
                 {71790568.4, "71790568.4"}, {0.999999999, ".99999999"}};
    for (const auto &c : cases)
        EXPECT_EQ(connector->formatAmount(c.value), QString::fromLatin1(c.text)) << c.value;
    EXPECT_EQ(connector->amountFormat().pattern(), QStringLiteral("##################.0#######"));
}

TEST(IExchangeApiTest, DefaultSettingUntilLoaded)
{
    auto connector = std::make_shared<MinimalConnector>();
    // Both fields being empty shows that the "ZEUR" below comes from the fallback in
    // getBaseCurrency and not from a currency preset in the default setting.
    EXPECT_FALSE(connector->setting().baseCurrency.altname.has_value());
    EXPECT_FALSE(connector->setting().baseCurrency.code.has_value());
    EXPECT_EQ(connector->getBaseCurrency(), QStringLiteral("ZEUR"));
}

TEST(IExchangeApiTest, LoadExchangeSettingAsksForTheExchangeAndLogs)
{
    auto connector = std::make_shared<MinimalConnector>();
    // Created before the load, so that the line logged while loading falls within the capture's
    // lifetime.
    DebugLog::Capture capture;
    QString askedFor;
    FiatCurrency usd;
    usd.code = QStringLiteral("USD");
    usd.altname = QStringLiteral("ZUSD");
    usd.currencySymbol = QStringLiteral("$");
    const ExchangeSetting answer{usd};
    // The lambda is a coroutine and reads its captures from the closure object, not from its own
    // frame. Awaiting in the same statement finishes the task before the temporary closure and the
    // referenced askedFor go away.
    TestAsync::await(connector->loadExchangeSettingWith(
        [&askedFor, answer](QString name) -> QCoro::Task<ExchangeSetting> {
            askedFor = name;
            co_return answer;
        }));
    EXPECT_EQ(askedFor, QStringLiteral("Minimal"));
    EXPECT_EQ(connector->getBaseCurrency(), QStringLiteral("ZUSD"));
    // The logged line ends with the base currency as the getter reports it. "ZUSD" there means the
    // new setting was already stored when the line was written; logging earlier would show "ZEUR".
    EXPECT_TRUE(capture.contains(QStringLiteral("ExchangeSettings: ") + answer.toString() + QStringLiteral(" - ZUSD")));
}

QCoro::Task<ExchangeSetting> failingFetch(QString)
{
    throw HttpException(500, "boom", QStringLiteral("server error"));
    // Never reached, but the co_return makes this function a coroutine. The exception is therefore
    // held in the task and surfaces when it is awaited, as a failed fetch would, instead of being
    // thrown by the call itself.
    co_return ExchangeSetting{};
}

TEST(IExchangeApiTest, FailedSettingLoadKeepsThePreviousSetting)
{
    auto connector = std::make_shared<MinimalConnector>();
    FiatCurrency usd;
    usd.altname = QStringLiteral("ZUSD");
    // "ZUSD" differs from the "ZEUR" fallback, so the last check catches a failed load that resets
    // the setting to its default as well as one that overwrites it.
    connector->setSetting(ExchangeSetting{usd});
    EXPECT_THROW(TestAsync::await(connector->loadExchangeSettingWith(&failingFetch)), HttpException);
    EXPECT_EQ(connector->getBaseCurrency(), QStringLiteral("ZUSD"));
}

TEST(IExchangeApiTest, UnprovidedOperationsFailBeforeAnyRequest)
{
    auto connector = std::make_shared<MinimalConnector>();
    // The names are compared exactly, so renaming an operation means changing its string here too.
    // The arguments are arbitrary, since the call is expected to fail whatever they are.
    expectUnimplemented(connector->getAccountBalanceMapExtended(), "getAccountBalanceMapExtended");
    expectUnimplemented(connector->getFees(QStringLiteral("XBTEUR")), "getFees");
    expectUnimplemented(connector->getAssets(), "getAssets");
    expectUnimplemented(connector->buyLimit(TickerInfo{}, 1.0, 2.0), "buyLimit");
    expectUnimplemented(connector->sellLimit(Order{}, 1.0, 2.0), "sellLimit");
    expectUnimplemented(connector->getOrderInfo(QStringLiteral("O1")), "getOrderInfo");
    expectUnimplemented(connector->cancelOrder(QStringLiteral("O1")), "cancelOrder");
    expectUnimplemented(connector->getOpenOrders(), "getOpenOrders");
    expectUnimplemented(connector->getTradeHistory(), "getTradeHistory");
    expectUnimplemented(connector->getClosedTrades(QStringLiteral("XBT"), 0), "getClosedTrades");
    expectUnimplemented(connector->getDepositMethods(QStringLiteral("XBT")), "getDepositMethods");
    expectUnimplemented(connector->getDepositAddresses(QStringLiteral("XBT"), QStringLiteral("Bitcoin")),
                        "getDepositAddresses");
    expectUnimplemented(connector->getWithdrawalAddresses(), "getWithdrawalAddresses");
    expectUnimplemented(connector->withdrawFunds(QStringLiteral("1"), QStringLiteral("bank")), "withdrawFunds");
    // Checked once after all the calls. A default that leaned on a provided operation, such as the
    // extended balance calling getAccountBalanceMap before failing, would leave a count above
    // zero.
    EXPECT_EQ(connector->requests, 0);
}

TEST(IExchangeApiTest, FixedDefaults)
{
    auto connector = std::make_shared<MinimalConnector>();
    // The amount is non-zero, so a fee proportional to it would show up; the default is exactly
    // 0.0.
    EXPECT_EQ(TestAsync::await(connector->getWithdrawalFee(QStringLiteral("bank"), 100.0)), 0.0);
    EXPECT_TRUE(TestAsync::await(connector->isTradingAvailable()));
    EXPECT_FALSE(connector->isWithdrawalSupported());
    EXPECT_EQ(connector->requests, 0);
}

TEST(IExchangeApiTest, AmountMapLookup)
{
    const AmountMap map{{QStringLiteral("ZEUR"), 12.5}, {QStringLiteral("XXBT"), 0.25}};
    EXPECT_EQ(AmountMaps::valueOf(map, QStringLiteral("XXBT")), 0.25);
    // valueOf gives 0.0 for an absent currency, the same as for a real zero balance. Code that
    // must tell the two apart needs find, which returns a null pointer when the key is absent.
    EXPECT_EQ(AmountMaps::valueOf(map, QStringLiteral("ZUSD")), 0.0);
    EXPECT_EQ(AmountMaps::find(map, QStringLiteral("ZUSD")), nullptr);
}

} // namespace
