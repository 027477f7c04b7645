// Answers nested beyond any real payload, from an exchange host, through the relay and at sign-in: they
// are refused as malformed while being read, and nothing further down ever copies, walks or prints them.
#include "kraken_fixture.h"

#include "core/exceptions.h"
#include "core/json.h"

#include <string>

namespace {

// Deep enough that code recursing once per level could exhaust the stack, whereas one level past
// the limit only tests where the boundary lies.
constexpr std::size_t kFarTooDeep = 100'000;

// Wraps the number 1 in the given count of arrays: 3 gives "[[[1]]]" and 0 gives a bare "1".
std::string nestedArrays(std::size_t levels)
{
    return std::string(levels, '[') + "1" + std::string(levels, ']');
}

// Turns the outcome of a call into text: the message of a FormatException, a marked message for
// another standard exception, or "(no error)". Callers search that text for the depth refusal, so
// a wrong outcome fails the check and is printed with it.
QString refusalOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const FormatException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QStringLiteral("other error: ") + QString::fromUtf8(e.what());
    }
    return QStringLiteral("(no error)");
}

// Built from the parser's own limit, so the expected text follows a change of kMaxDepth. The
// wording itself must match the parser's message.
QString depthRefusal()
{
    return QStringLiteral("nested deeper than %1 levels").arg(JsonText::kMaxDepth);
}

// Status 200 and a JSON content type leave the body as the only reason for a refusal.
FakeResponse jsonText(const std::string &text)
{
    return FakeResponse::text(QByteArray::fromStdString(text), 200, "application/json");
}

// Kraken's ticker answer for XXBTZEUR with one extra member nested `levels` deep in total.
std::string tickerWithDeepMember(std::size_t levels)
{
    // answer object, "result" object, the pair's object: three levels above the extra member.
    return R"({"error":[],"result":{"XXBTZEUR":{"a":["105944.30000","1","1.000"],"b":["105944.20000","1","1.000"],)"
           R"("deep":)"
           + nestedArrays(levels - 3) + "}}}";
}

class JsonDepthKrakenTest : public KrakenFixture
{
};

TEST_F(JsonDepthKrakenTest, PublicAnswerAtTheLimitIsRead)
{
    // Three enclosing objects plus kMaxDepth - 3 arrays reach the limit exactly, which shows that
    // the limit itself is still accepted.
    kraken.server().on("GET", QStringLiteral("/0/public/Ticker"), jsonText(tickerWithDeepMember(JsonText::kMaxDepth)));
    auto api = connector();
    const TickerPrice price = TestAsync::await(api->getTicker(QStringLiteral("XXBTZEUR")));
    EXPECT_DOUBLE_EQ(price.ask, 105944.3);
    EXPECT_DOUBLE_EQ(price.bid, 105944.2);
}

TEST_F(JsonDepthKrakenTest, PublicAnswerPastTheLimitIsRefused)
{
    auto api = connector();
    // The same connector serves both passes, so a refused answer must not stop it from making the
    // next request.
    for (std::size_t levels : {JsonText::kMaxDepth + 1, kFarTooDeep}) {
        SCOPED_TRACE(levels);
        kraken.server().on("GET", QStringLiteral("/0/public/Ticker"), jsonText(tickerWithDeepMember(levels)));
        const QString refusal = refusalOf([&] { TestAsync::await(api->getTicker(QStringLiteral("XXBTZEUR"))); });
        EXPECT_TRUE(refusal.contains(depthRefusal())) << refusal.toStdString();
    }
}

TEST_F(JsonDepthKrakenTest, RelayedPrivateAnswerPastTheLimitIsRefused)
{
    // Two objects enclose the arrays, giving 100,002 levels. A readable ZEUR balance comes first,
    // yet the call must fail as a whole and not return a partial map.
    const std::string deep = R"({"error":[],"result":{"ZEUR":"1250.5000","XXBT":)" + nestedArrays(kFarTooDeep) + "}}";
    backend.onRelay(QStringLiteral("kraken"), QStringLiteral("/0/private/Balance"),
                    [deep](const Json &) { return jsonText(deep); });
    auto api = connector();
    const QString refusal = refusalOf([&] { TestAsync::await(api->getAccountBalanceMap()); });
    EXPECT_TRUE(refusal.contains(depthRefusal())) << refusal.toStdString();
}

// ---- sign-in ----

class JsonDepthSignInTest : public ::testing::Test
{
protected:
    FakeBackend backend;

    // Creating the client also starts a background sign-in, so a test has to register its /login
    // answer before calling this.
    std::shared_ptr<BackendAPI> client()
    {
        BackendOptions o;
        o.baseUrl = backend.baseUrl();
        o.accountStatusPath = backend.accountStatusPath();
        o.timeouts = {2000, 2000, 2000};
        return BackendAPI::create(User(QString::fromLatin1(FakeBackend::kDemoEmail),
                                       QString::fromLatin1(FakeBackend::kDemoPassword)),
                                  o);
    }

    // The token precedes the deep member, so a reader that kept what it had parsed before failing
    // would already hold it. levels must be at least 1, as the unsigned subtraction would wrap
    // around at 0.
    static std::string loginAnswer(std::size_t levels)
    {
        // The answer object holds the extra member: one level above it.
        return R"({"token":"deep-token","expiresIn":3600,"extra":)" + nestedArrays(levels - 1) + "}";
    }

    // A missing authorization header is read as empty text and gives false, as does one using
    // another scheme.
    static bool bearer(const BackendAPI &api)
    {
        return HttpHeaderList::find(api.headers(), "authorization").value_or("").startsWith("Bearer ");
    }
};

TEST_F(JsonDepthSignInTest, LoginAnswerAtTheLimitSignsIn)
{
    backend.server().on("POST", QStringLiteral("/login"), jsonText(loginAnswer(JsonText::kMaxDepth)));
    auto api = client();
    const LoginResponse answer = TestAsync::await(api->login());
    EXPECT_EQ(answer.token, QStringLiteral("deep-token"));
    EXPECT_TRUE(bearer(*api));
}

TEST_F(JsonDepthSignInTest, LoginAnswerPastTheLimitIsRefusedAndLeavesNoToken)
{
    for (std::size_t levels : {JsonText::kMaxDepth + 1, kFarTooDeep}) {
        SCOPED_TRACE(levels);
        backend.server().on("POST", QStringLiteral("/login"), jsonText(loginAnswer(levels)));
        // The client's own background sign-in reads the same answer first; it must survive it too.
        auto api = client();
        // Waits until the background sign-in has reached the server, so the explicit login below
        // is not the first to meet the deep answer.
        EXPECT_TRUE(TestAsync::spinUntil(
            [&] { return !backend.server().requestsTo("POST", QStringLiteral("/login")).isEmpty(); }));
        const QString refusal = refusalOf([&] { TestAsync::await(api->login()); });
        EXPECT_TRUE(refusal.contains(depthRefusal())) << refusal.toStdString();
        EXPECT_FALSE(bearer(*api));
        // Without this, the next pass would find the earlier requests and its wait would end
        // before the new client had sent anything.
        backend.server().clearRequests();
    }
}

} // namespace
