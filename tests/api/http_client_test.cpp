#include "api/http_client.h"

#include "core/debug_log.h"
#include "fakes/fake_http_server.h"
#include "support/async.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Runs the request and answers the exception it threw (fails the test when it did not throw).
HttpException failureOf(QCoro::Task<HttpResponse> &&task)
{
    try {
        TestAsync::await(std::move(task));
    } catch (const HttpException &e) {
        return e;
    }
    ADD_FAILURE() << "request did not throw";
    return HttpException(-1, {}, {});
}

// Long enough never to fire in a passing test, short enough that a hang shows as a failure quickly.
constexpr HttpTimeouts kRelaxed{2000, 2000, 2000};

class HttpClientTest : public ::testing::Test
{
protected:
    FakeHttpServer server;
    std::shared_ptr<HttpClient> client = HttpClient::create(server.baseUrl(), kRelaxed);
    int hookCalls = 0;
    std::optional<int> hookStatus;

    void installHook()
    {
        client->setErrorHook([this](const HttpException &e) {
            ++hookCalls;
            hookStatus = e.status();
        });
    }
};

TEST_F(HttpClientTest, SendsMethodPathAndBodyOfEachKind)
{
    struct Case
    {
        const char *method;
        HttpBody body;
        QByteArray contentType; // empty: none expected
        QByteArray sentBody;
    };
    const Case cases[] = {
        {"GET", {}, {}, {}},
        {"DELETE", {}, {}, {}},
        {"POST", HttpBody::json(Json{{"email", "a@b.de"}, {"n", 10.0}}), "application/json",
         R"({"email":"a@b.de","n":10.0})"},
        {"PUT", HttpBody::json(Json::array({1, 2})), "application/json", "[1,2]"},
        {"POST", HttpBody::form("nonce=1&pair=XBTEUR&volume=.5"), "application/x-www-form-urlencoded",
         "nonce=1&pair=XBTEUR&volume=.5"},
        {"POST", HttpBody::raw(QByteArray("\x00\x01\xff", 3), "application/octet-stream"), "application/octet-stream",
         QByteArray("\x00\x01\xff", 3)},
        {"DELETE", HttpBody::json(Json{{"id", 7}}), "application/json", R"({"id":7})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method + (" " + c.sentBody.toStdString()));
        server.on(c.method, "/api/thing", FakeResponse::json(Json{{"ok", true}}));
        const HttpResponse response = TestAsync::await(client->send(c.method, "/api/thing", c.body));
        EXPECT_EQ(response.status, 200);
        EXPECT_EQ(response.json(), (Json{{"ok", true}}));
        const RecordedRequest &sent = server.last();
        EXPECT_EQ(sent.method, QByteArray(c.method));
        EXPECT_EQ(sent.path, "/api/thing");
        EXPECT_EQ(sent.body, c.sentBody);
        if (c.contentType.isEmpty())
            EXPECT_FALSE(sent.hasHeader("content-type"));
        else
            EXPECT_EQ(sent.header("content-type"), c.contentType);
    }
}

TEST_F(HttpClientTest, PostWithoutBodyStillSaysItsLength)
{
    // Servers may refuse a POST that does not say how long its (empty) body is.
    server.on("POST", "/login", FakeResponse::json(Json{{"token", "t"}, {"expiresIn", 1}}));
    TestAsync::await(client->post("/login"));
    EXPECT_EQ(server.last().body, QByteArray());
    EXPECT_EQ(server.last().header("content-length"), QByteArray("0"));
}

TEST_F(HttpClientTest, RawQueryArrivesLetterForLetter)
{
    server.on("GET", "/api/sign", FakeResponse::json(Json{{"hash", "x"}}));
    const QByteArray queries[] = {
        "data=ab+/c=",
        "data=bm9uY2U9MTcwMDAwMDAwMDAwMCZvcmRlcnR5cGU9bWFya2V0+/+/Zz==",
        "a=1&b=%2B&c=x%20y",
    };
    for (const QByteArray &query : queries) {
        SCOPED_TRACE(query.toStdString());
        TestAsync::await(client->get("/api/sign", {.query = query}));
        EXPECT_EQ(server.last().query, query);
        EXPECT_EQ(server.last().path, "/api/sign");
    }
}

TEST_F(HttpClientTest, QueryInsideThePathIsKeptAndJoinedWithTheOptionsQuery)
{
    TestAsync::await(client->get("/api/x?size=200&page=0", {.query = "search=ab+c", .acceptStatus = [](int) { return true; }}));
    EXPECT_EQ(server.last().path, "/api/x");
    EXPECT_EQ(server.last().query, "size=200&page=0&search=ab+c");
}

TEST(HttpClientEncoding, PercentEncodesTypedTexts)
{
    EXPECT_EQ(HttpClient::percentEncode(QStringLiteral("a b+c/d=e&f")), "a%20b%2Bc%2Fd%3De%26f");
    EXPECT_EQ(HttpClient::percentEncode(QStringLiteral("Ölé-._~")), "%C3%96l%C3%A9-._~");
    EXPECT_EQ(HttpClient::encodeQuery({{"exchange", "kraken"}, {"search", "BTC EUR"}, {"year", ""}}),
              "exchange=kraken&search=BTC%20EUR&year=");
}

TEST(HttpClientResolve, JoinsBaseAndPathAndLeavesAbsoluteAddressesAlone)
{
    struct Case
    {
        QString base;
        QString path;
        QByteArray query;
        QString expected;
    };
    const Case cases[] = {
        {"https://api.example.org", "/login", {}, "https://api.example.org/login"},
        {"https://api.example.org/", "login", {}, "https://api.example.org/login"},
        {"https://api.example.org/v1", "/api/status", {}, "https://api.example.org/v1/api/status"},
        {"https://api.example.org", "", {}, "https://api.example.org"},
        {"https://api.example.org", "https://other.example.com/0/public/Ticker", "pair=XBTEUR",
         "https://other.example.com/0/public/Ticker?pair=XBTEUR"},
        {"https://api.example.org", "/api/sign", "data=ab+/c=", "https://api.example.org/api/sign?data=ab+/c="},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto client = HttpClient::create(c.base);
        EXPECT_EQ(client->resolve(c.path, c.query).toEncoded(), c.expected.toUtf8());
    }
}

TEST_F(HttpClientTest, DefaultHeadersPerRequestHeadersAndRunTimeReplacement)
{
    server.setFallback([](const RecordedRequest &) { return FakeResponse::empty(204); });
    client->setHeaders({{"authorization", "Basic YTpi"}, {"x-app-version", ""}, {"x-app-platform", "windows"}});

    TestAsync::await(client->get("/a", {.headers = {{"x-extra", "1"}, {"X-App-Platform", "linux"}}}));
    {
        const RecordedRequest &sent = server.last();
        EXPECT_EQ(sent.header("authorization"), QByteArray("Basic YTpi"));
        EXPECT_EQ(sent.header("x-app-version"), QByteArray(""));
        EXPECT_EQ(sent.header("x-app-platform"), QByteArray("linux")); // per request wins
        EXPECT_EQ(sent.header("x-extra"), QByteArray("1"));
    }

    // Replaced while the client is in use: later requests carry the new value, per-request ones are gone.
    client->setHeader("Authorization", "Bearer tok");
    client->setHeader("x-app-device-model", "PC");
    client->removeHeader("X-APP-VERSION");
    TestAsync::await(client->get("/b"));
    {
        const RecordedRequest &sent = server.last();
        EXPECT_EQ(sent.header("authorization"), QByteArray("Bearer tok"));
        EXPECT_EQ(sent.header("x-app-device-model"), QByteArray("PC"));
        EXPECT_FALSE(sent.hasHeader("x-app-version"));
        EXPECT_EQ(sent.header("x-app-platform"), QByteArray("windows"));
        EXPECT_FALSE(sent.hasHeader("x-extra"));
    }
    // One entry per name, the replaced one keeping its place.
    ASSERT_EQ(client->headers().size(), 3);
    EXPECT_EQ(client->headers()[0], (HttpHeader{"Authorization", "Bearer tok"}));
}

TEST_F(HttpClientTest, HeaderChangedWhileARequestRunsAffectsOnlyLaterRequests)
{
    server.on("GET", "/slow", FakeResponse::empty(200).withDelay(50));
    server.on("GET", "/fast", FakeResponse::empty(200));
    client->setHeader("authorization", "Basic old");
    auto slow = client->get("/slow");
    client->setHeader("authorization", "Bearer new");
    TestAsync::await(client->get("/fast"));
    TestAsync::await(std::move(slow));
    EXPECT_EQ(server.requestsTo("GET", "/slow").value(0).header("authorization"), QByteArray("Basic old"));
    EXPECT_EQ(server.requestsTo("GET", "/fast").value(0).header("authorization"), QByteArray("Bearer new"));
}

TEST_F(HttpClientTest, MultipartKeepsFieldOrderAndFileDetails)
{
    server.on("POST", "/api/feedback", FakeResponse::empty(200));
    const QByteArray png("\x89PNG\r\n\x1a\n\x00\x01", 10);
    MultipartForm form;
    form.addField("text", QStringLiteral("Größe stimmt nicht"))
        .addField("version", QByteArray("1.0.0"))
        .addFile("screenshot", "test.png", "application/octet-stream", png);
    TestAsync::await(client->post("/api/feedback", HttpBody::multipart(form)));

    const RecordedRequest &sent = server.last();
    EXPECT_TRUE(sent.header("content-type").value_or("").startsWith("multipart/form-data; boundary="));
    const QList<MultipartPart> parts = parseMultipart(sent);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, "text");
    EXPECT_EQ(parts[0].data, QStringLiteral("Größe stimmt nicht").toUtf8());
    EXPECT_FALSE(parts[0].fileName.has_value());
    EXPECT_EQ(parts[1].name, "version");
    EXPECT_EQ(parts[1].data, "1.0.0");
    EXPECT_EQ(parts[2].name, "screenshot");
    EXPECT_EQ(parts[2].fileName, QByteArray("test.png"));
    EXPECT_EQ(parts[2].contentType, "application/octet-stream");
    EXPECT_EQ(parts[2].data, png);
}

TEST_F(HttpClientTest, ResponseGivesHeadersAndJsonAndEmptyBodyReadsAsEmptyText)
{
    server.on("GET", "/h", FakeResponse::json(Json{{"a", 5}, {"b", 5.0}}).withHeader("X-Trace", "abc"));
    server.on("GET", "/empty", FakeResponse::empty(200));
    const HttpResponse response = TestAsync::await(client->get("/h"));
    EXPECT_EQ(response.header("x-trace"), QByteArray("abc"));
    EXPECT_EQ(response.header("Content-Type"), QByteArray("application/json"));
    EXPECT_TRUE(response.json()["a"].is_number_integer());
    EXPECT_TRUE(response.json()["b"].is_number_float());
    EXPECT_EQ(TestAsync::await(client->get("/empty")).json(), Json(""));
}

TEST_F(HttpClientTest, StatusOutside2xxThrowsWithStatusAndBodyAndCallsTheHookOnce)
{
    installHook();
    client->setHeader("authorization", "Bearer very-secret-token");
    const int statuses[] = {400, 401, 404, 429, 500, 503, 302};
    for (int status : statuses) {
        SCOPED_TRACE(status);
        hookCalls = 0;
        server.on("GET", "/fail", FakeResponse::text("{\"error\":\"nope\"}", status));
        const HttpException error = failureOf(client->get("/fail", {.query = "x=1"}));
        EXPECT_EQ(error.status(), status);
        EXPECT_EQ(error.body(), "{\"error\":\"nope\"}");
        EXPECT_EQ(error.url(), server.baseUrl() + "/fail?x=1");
        EXPECT_FALSE(error.timedOut());
        EXPECT_FALSE(error.message().contains("very-secret-token"));
        EXPECT_EQ(hookCalls, 1);
        EXPECT_EQ(hookStatus, status);
    }
}

TEST_F(HttpClientTest, AcceptedStatusesAreAnswersNotErrors)
{
    installHook();
    const auto below500 = [](int status) { return status < 500; };
    server.on("GET", "/missing", FakeResponse::text("not here", 404));
    const HttpResponse response = TestAsync::await(client->get("/missing", {.acceptStatus = below500}));
    EXPECT_EQ(response.status, 404);
    EXPECT_EQ(response.body, "not here");

    server.on("GET", "/down", FakeResponse::text("down", 503));
    EXPECT_EQ(failureOf(client->get("/down", {.acceptStatus = below500})).status(), 503);
    EXPECT_EQ(hookCalls, 1);
}

TEST_F(HttpClientTest, RedirectIsNotFollowedUnlessAsked)
{
    server.on("GET", "/moved", FakeResponse::redirect("/target", 302, "see /target"));
    server.on("GET", "/target", FakeResponse::text("arrived"));

    EXPECT_EQ(failureOf(client->get("/moved")).status(), 302);
    const HttpResponse seen = TestAsync::await(client->get("/moved", {.acceptStatus = [](int s) { return s < 400; }}));
    EXPECT_EQ(seen.status, 302);
    EXPECT_EQ(seen.header("location"), QByteArray("/target"));
    EXPECT_EQ(seen.body, "see /target");
    EXPECT_TRUE(server.requestsTo("GET", "/target").isEmpty());

    const HttpResponse followed = TestAsync::await(client->get("/moved", {.followRedirects = true}));
    EXPECT_EQ(followed.status, 200);
    EXPECT_EQ(followed.body, "arrived");
    EXPECT_EQ(server.requestsTo("GET", "/target").size(), 1);
}

TEST_F(HttpClientTest, DownloadAnswersRawBytesAndNeverFollowsRedirects)
{
    QByteArray installer(70000, '\0');
    for (int i = 0; i < installer.size(); ++i)
        installer[i] = char(i * 31 % 256);
    server.on("GET", "/download/setup.msix", FakeResponse::bytes(installer));
    server.on("GET", "/download/old.msix", FakeResponse::redirect("/download/setup.msix", 302));
    const auto below500 = [](int status) { return status < 500; };

    const HttpResponse whole = TestAsync::await(client->download(server.baseUrl() + "/download/setup.msix"));
    EXPECT_EQ(whole.status, 200);
    EXPECT_EQ(whole.body, installer);

    // Even when the options ask to follow, a download answers the redirect itself: no bytes.
    const HttpResponse moved = TestAsync::await(client->download(
        server.baseUrl() + "/download/old.msix", {.acceptStatus = below500, .followRedirects = true}));
    EXPECT_EQ(moved.status, 302);
    EXPECT_TRUE(moved.body.isEmpty());
    EXPECT_EQ(server.requestsTo("GET", "/download/setup.msix").size(), 1);
}

TEST_F(HttpClientTest, AbsoluteAddressesReachOtherHosts)
{
    FakeHttpServer exchange;
    exchange.on("GET", "/0/public/Time", FakeResponse::json(Json{{"error", Json::array()}}));
    const auto backendOnly = HttpClient::create("http://127.0.0.1:1", kRelaxed);
    const HttpResponse response =
        TestAsync::await(backendOnly->get(exchange.baseUrl() + "/0/public/Time", {.query = "x=a+b"}));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(exchange.last().query, "x=a+b");
    EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(HttpClientTest, UnansweredRequestTimesOutWithStatusZero)
{
    installHook();
    server.on("GET", "/silent", FakeResponse::noAnswer());
    client->setTimeouts({2000, 30, 2000});
    const HttpException error = failureOf(client->get("/silent"));
    EXPECT_EQ(error.status(), 0);
    EXPECT_TRUE(error.message().contains("timed out")) << error.message().toStdString();
    EXPECT_TRUE(error.timedOut());
    EXPECT_EQ(hookCalls, 1);
    EXPECT_EQ(hookStatus, 0);
}

TEST_F(HttpClientTest, SlowButSteadyAnswerIsNotCutByTheConnectOrSendLimits)
{
    // The connect and send limits end once the request is out; only the receive limit covers the wait.
    server.on("POST", "/slow", FakeResponse::text("done").withDelay(400));
    const HttpResponse response = TestAsync::await(
        client->post("/slow", HttpBody::json(Json{{"a", 1}}), {.timeouts = HttpTimeouts{100, 2000, 100}}));
    EXPECT_EQ(response.body, "done");

    server.on("GET", "/slower", FakeResponse::text("late").withDelay(400));
    const HttpException error = failureOf(client->get("/slower", {.timeouts = HttpTimeouts{2000, 40, 2000}}));
    EXPECT_TRUE(error.timedOut());
    EXPECT_TRUE(error.message().startsWith("Receiving timed out")) << error.message().toStdString();
}

TEST_F(HttpClientTest, ConnectLimitEndsOnceConnectedForEveryMethodAndBody)
{
    // Each request waits longer for its answer than the connect and send limits allow: only the
    // receive limit may cover that wait. The answers are held until the server has every request and
    // both limits have run out three times over. A limit that runs out waits for the notices Qt's
    // thread has posted, and a body is seen leaving at once, so only a connection slower than the limit
    // can fail here: the limit is many times what a loopback connection takes even on a busy machine.
    // Each runs on its own client (own connections), all at once.
    constexpr int kLimitMs = 250;
    constexpr HttpTimeouts limits{kLimitMs, 5000, kLimitMs};
    server.setFallback([](const RecordedRequest &r) { return FakeResponse::text(r.method); });
    struct Case
    {
        const char *method;
        HttpBody body;
    };
    const Case cases[] = {
        {"GET", {}},
        {"DELETE", {}},
        {"POST", {}},
        {"PUT", {}},
        {"PATCH", {}},
        {"POST", HttpBody::raw({}, "application/json")},
        {"POST", HttpBody::json(Json{{"a", 1}})},
        {"PUT", HttpBody::form("a=1")},
        {"POST", HttpBody::multipart(MultipartForm().addField("text", QByteArray("x")))},
    };
    for (const char *method : {"GET", "DELETE", "POST", "PUT", "PATCH"})
        server.hold(method, "/slow");
    std::vector<std::shared_ptr<HttpClient>> clients;
    std::vector<QCoro::Task<HttpResponse>> tasks;
    for (const auto &c : cases) {
        clients.push_back(HttpClient::create(server.baseUrl(), limits));
        tasks.push_back(clients.back()->send(c.method, "/slow", c.body));
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.heldCount() == qsizetype(std::size(cases)); }))
        << server.heldCount() << " of " << std::size(cases) << " requests arrived";
    TestAsync::spinUntil([] { return false; }, 3 * kLimitMs);
    ASSERT_EQ(server.heldCount(), qsizetype(std::size(cases))) << "a request gave up while its answer was held";
    for (const char *method : {"GET", "DELETE", "POST", "PUT", "PATCH"})
        server.release(method, "/slow");
    for (std::size_t i = 0; i < tasks.size(); ++i) {
        SCOPED_TRACE(std::string(cases[i].method) + " body kind " + std::to_string(int(cases[i].body.kind())));
        try {
            EXPECT_EQ(TestAsync::await(std::move(tasks[i])).body, QByteArray(cases[i].method));
        } catch (const HttpException &e) {
            ADD_FAILURE() << e.message().toStdString();
        }
    }
    // An empty body still says its length.
    for (const auto &sent : server.requestsTo("POST", "/slow")) {
        if (sent.body.isEmpty()) {
            EXPECT_EQ(sent.header("content-length"), QByteArray("0"));
        }
    }
}

TEST_F(HttpClientTest, AnswerCutShortFailsAsATransportError)
{
    installHook();
    const QByteArray json = R"({"token":"abc","expiresIn":86400})";
    const auto any = [](int) { return true; };
    struct Case
    {
        const char *name;
        QByteArray method;
        FakeResponse answer;
        bool download;
    };
    const Case cases[] = {
        {"JSON half way", "GET", FakeResponse::json(JsonText::parse(json)).cutShort(json.size() / 2), false},
        {"JSON before its first byte", "POST", FakeResponse::json(JsonText::parse(json)).cutShort(0), false},
        {"error page half way", "GET", FakeResponse::text("<html>gone for good</html>", 404).cutShort(8), false},
        {"download half way", "GET", FakeResponse::bytes(QByteArray(64 * 1024, 'p')).cutShort(32 * 1024), true},
        {"download one byte short", "GET", FakeResponse::bytes("%PDF-1.4 whole").cutShort(13), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        hookCalls = 0;
        server.on(c.method, "/cut", c.answer);
        HttpOptions options{.acceptStatus = any};
        auto task = c.download ? client->download(server.baseUrl() + "/cut", std::move(options))
                               : client->send(c.method, "/cut", {}, std::move(options));
        const HttpException error = failureOf(std::move(task));
        EXPECT_EQ(error.status(), 0);
        EXPECT_TRUE(error.body().isEmpty());
        EXPECT_FALSE(error.timedOut());
        EXPECT_TRUE(error.message().contains("/cut")) << error.message().toStdString();
        EXPECT_EQ(hookCalls, 1);
    }
    // The same answers whole are accepted.
    server.on("GET", "/whole", FakeResponse::json(JsonText::parse(json)));
    EXPECT_EQ(TestAsync::await(client->get("/whole")).json()["expiresIn"], 86400);
}

TEST_F(HttpClientTest, ConnectionRefusedFailsWithStatusZero)
{
    installHook();
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        closedPort = probe.serverPort();
    }
    const auto refused = HttpClient::create(QStringLiteral("http://127.0.0.1:%1").arg(closedPort), kRelaxed);
    refused->setErrorHook([this](const HttpException &) { ++hookCalls; });
    const HttpException error = failureOf(refused->get("/x"));
    EXPECT_EQ(error.status(), 0);
    EXPECT_FALSE(error.timedOut());
    EXPECT_TRUE(error.body().isEmpty());
    EXPECT_EQ(hookCalls, 1);
}

// At the application's end the network managers go before every client that used them: a request
// then fails as never sent, with a log line, instead of calling through a null manager.
TEST_F(HttpClientTest, AClientWhoseNetworkManagerIsGoneFailsCleanlyAsNotSent)
{
    QStringList log;
    DebugLog::setSink([&log](const QString &line) { log.append(line); });
    const auto before = QCoreApplication::instance()->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly);
    const auto orphan = HttpClient::create(server.baseUrl(), kRelaxed);
    for (QNetworkAccessManager *manager : QCoreApplication::instance()->findChildren<QNetworkAccessManager *>(Qt::FindDirectChildrenOnly))
        if (!before.contains(manager))
            delete manager;
    orphan->setErrorHook([this](const HttpException &) { ++hookCalls; });

    const HttpException error = failureOf(orphan->put("/notes", HttpBody::json(Json{{"notes", "x"}})));
    DebugLog::resetSink();
    EXPECT_EQ(error.delivery(), HttpDelivery::NotSent);
    EXPECT_FALSE(error.outcomeUnknown());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("Not sent, the network is shut down: PUT ") + server.baseUrl() + QStringLiteral("/notes")))
        << log.join(QLatin1Char('\n')).toStdString();
}

TEST_F(HttpClientTest, RequestKeepsItsClientAliveAfterTheOwnerDroppedIt)
{
    server.on("GET", "/late", FakeResponse::text("still here").withDelay(30));
    std::weak_ptr<HttpClient> weak = client;
    auto task = client->get("/late");
    client.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(TestAsync::await(std::move(task)).body, "still here");
    EXPECT_TRUE(weak.expired());
}

TEST_F(HttpClientTest, ParallelRequestsGetTheirOwnAnswers)
{
    server.on("GET", "/n", [](const RecordedRequest &r) {
        const int n = r.queryItem("i")->toInt();
        return FakeResponse::text(QByteArray::number(n * n)).withDelay((5 - n) * 10);
    });
    std::vector<QCoro::Task<HttpResponse>> tasks;
    for (int i = 0; i < 5; ++i)
        tasks.push_back(client->get("/n", {.query = "i=" + QByteArray::number(i)}));
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(TestAsync::await(std::move(tasks[i])).body, QByteArray::number(i * i));
}

} // namespace

namespace {

TEST(HttpClientConnect, PeerThatNeverAcceptsTimesOutWhileConnecting)
{
    // A listening socket whose accept queue is full drops further connection attempts, so the
    // client stays in the connecting phase.
    QTcpServer full;
    full.setListenBacklogSize(0);
    ASSERT_TRUE(full.listen(QHostAddress::LocalHost, 0));
    full.pauseAccepting();
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    for (int i = 0; i < 4; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, full.serverPort());
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return std::any_of(fillers.begin(), fillers.end(),
                           [](const auto &s) { return s->state() == QAbstractSocket::ConnectedState; });
    }));

    const auto client = HttpClient::create(QStringLiteral("http://127.0.0.1:%1").arg(full.serverPort()), {80, 2000, 2000});
    // A body is taken from this thread only once its head is out: untaken, the peer cannot hold the
    // request whole. A request without a body is whole with its head, which Qt's own thread writes and
    // reports later: when a limit ends it, nothing here can rule out that it left.
    struct Case
    {
        const char *method;
        HttpBody body;
        HttpDelivery delivery;
    };
    const Case cases[] = {
        {"POST", HttpBody::json(Json{{"volume", "0.5"}}), HttpDelivery::NotSent},
        {"PUT", HttpBody::form("volume=0.5"), HttpDelivery::NotSent},
        {"GET", {}, HttpDelivery::SentNoAnswer},
        {"DELETE", {}, HttpDelivery::SentNoAnswer},
        {"POST", HttpBody::multipart(MultipartForm().addField("text", QByteArray("x"))), HttpDelivery::SentNoAnswer},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.method) + " body kind " + std::to_string(int(c.body.kind())));
        try {
            TestAsync::await(client->send(c.method, "/x", c.body));
            ADD_FAILURE() << "no time-out";
        } catch (const HttpException &e) {
            EXPECT_EQ(e.status(), 0);
            EXPECT_TRUE(e.message().startsWith("Connecting timed out")) << e.message().toStdString();
            EXPECT_EQ(e.delivery(), c.delivery);
        }
    }
}

} // namespace

namespace {

// ---- how far a failed request got ----

// A peer that takes connections and never reads from them: a large upload stalls half way.
class DeafPeer : public QTcpServer
{
public:
    DeafPeer() { listen(QHostAddress::LocalHost, 0); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setReadBufferSize(1); // stops reading once a byte waits
    }
};

// A peer that answers every connection with plain text and closes: no TLS handshake can succeed.
class PlainTextPeer : public QTcpServer
{
public:
    PlainTextPeer() { listen(QHostAddress::LocalHost, 0); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QTcpSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->write("HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\n\r\n");
        socket->disconnectFromHost();
    }
};

TEST(HttpClientDelivery, FailuresBeforeTheRequestLeftChangedNothing)
{
    PlainTextPeer plain;
    struct Case
    {
        const char *name;
        QString address;
    };
    const Case cases[] = {
        {"connection refused", QStringLiteral("http://127.0.0.1:%1/api/kraken/submit").arg(closedLoopbackPort())},
        {"TLS handshake fails", QStringLiteral("https://127.0.0.1:%1/api/kraken/submit").arg(plain.serverPort())},
        // A name no resolver is asked about: a label longer than 63 letters is no host name at all.
        {"unknown host", QStringLiteral("http://%1.invalid/api/kraken/submit").arg(QString(70, QLatin1Char('x')))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        if (QString(c.name).startsWith("TLS") && !QSslSocket::supportsSsl())
            continue;
        const auto client = HttpClient::create(QStringLiteral("http://127.0.0.1:1"), {2000, 2000, 2000});
        int hookCalls = 0;
        client->setErrorHook([&](const HttpException &e) {
            ++hookCalls;
            EXPECT_EQ(e.delivery(), HttpDelivery::NotSent);
        });
        const HttpException error =
            failureOf(client->post(c.address, HttpBody::json(Json{{"volume", "0.5"}})));
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.delivery(), HttpDelivery::NotSent) << error.message().toStdString();
        EXPECT_FALSE(error.outcomeUnknown());
        EXPECT_EQ(hookCalls, 1);
    }
}

TEST(HttpClientDelivery, FailuresAfterTheRequestLeftLeaveTheOutcomeUnknown)
{
    FakeHttpServer server;
    const QByteArray json = R"({"result":{"txid":["O1"]}})";
    server.on("POST", "/hang-up", FakeResponse::closeAfterRequest());
    server.on("POST", "/silent", FakeResponse::noAnswer());
    server.on("POST", "/cut", FakeResponse::json(JsonText::parse(json)).cutShort(json.size() / 2));
    server.on("POST", "/cut-error", FakeResponse::text("<html>bad gateway</html>", 502).cutShort(6));
    struct Case
    {
        const char *name;
        QString path;
        bool timedOut;
    };
    const Case cases[] = {
        {"connection closed after the request was read", "/hang-up", false},
        {"no answer within the receive limit", "/silent", true},
        {"answer cut short", "/cut", false},
        {"error page cut short", "/cut-error", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto client = HttpClient::create(server.baseUrl(), {2000, 60, 2000});
        server.clearRequests();
        const HttpException error = failureOf(
            client->post(c.path, HttpBody::json(Json{{"volume", "0.5"}}), {.acceptStatus = [](int) { return true; }}));
        EXPECT_EQ(error.status(), 0);
        EXPECT_EQ(error.timedOut(), c.timedOut) << error.message().toStdString();
        EXPECT_EQ(error.delivery(), HttpDelivery::SentNoAnswer) << error.message().toStdString();
        EXPECT_TRUE(error.outcomeUnknown());
        // Sent once and never again behind the caller's back: a second copy could be a second order.
        EXPECT_EQ(server.requestsTo("POST", c.path).size(), 1);
    }
}

TEST(HttpClientDelivery, StalledUploadTimesOutAsSent)
{
    // Qt counts a body as sent once its socket has taken it, so a peer that reads nothing ends in the
    // sending or the receiving limit, depending on buffers; either way a time-out after the request left.
    DeafPeer deaf;
    const auto client =
        HttpClient::create(QStringLiteral("http://127.0.0.1:%1").arg(deaf.serverPort()), {2000, 60, 60});
    const HttpException error =
        failureOf(client->post("/api/feedback", HttpBody::raw(QByteArray(32 * 1024 * 1024, 'x'), "image/png")));
    EXPECT_TRUE(error.timedOut()) << error.message().toStdString();
    EXPECT_FALSE(error.message().startsWith("Connecting timed out")) << error.message().toStdString();
    EXPECT_EQ(error.delivery(), HttpDelivery::SentNoAnswer);
}

TEST(HttpClientDelivery, AnAnswerIsAnswered)
{
    FakeHttpServer server;
    server.on("POST", "/api/kraken/submit", FakeResponse::text("{\"error\":[\"EOrder:Insufficient funds\"]}", 500));
    const auto client = HttpClient::create(server.baseUrl(), {2000, 2000, 2000});
    const HttpException error = failureOf(client->post("/api/kraken/submit"));
    EXPECT_EQ(error.status(), 500);
    EXPECT_EQ(error.delivery(), HttpDelivery::Answered);
    EXPECT_FALSE(error.outcomeUnknown());
}

} // namespace

namespace {

// ---- compressed answers, deadlines, HEAD, addresses in messages ----

TEST_F(HttpClientTest, CompressedAnswerCutShortIsATransportErrorAndAnswersAreAskedForUncompressed)
{
    QByteArray pdf = "%PDF-1.4\n";
    for (int i = 0; i < 2000; ++i)
        pdf += "stream " + QByteArray::number(i * 7919 % 10007) + " endstream\n";
    const QByteArray packed = gzipped(pdf);
    server.on("GET", "/api/export", FakeResponse::bytes(packed, "application/pdf")
                                        .withHeader("Content-Encoding", "gzip")
                                        .cutShort(packed.size() / 2));
    for (const bool download : {true, false}) {
        SCOPED_TRACE(download ? "download" : "get");
        auto task = download ? client->download(server.baseUrl() + "/api/export") : client->get("/api/export");
        const HttpException error = failureOf(std::move(task));
        EXPECT_EQ(error.status(), 0);
        EXPECT_TRUE(error.outcomeUnknown());
        EXPECT_EQ(server.last().header("accept-encoding"), QByteArray("identity"));
    }
}

TEST_F(HttpClientTest, AnswerThatTricklesEndsAtTheDeadlineOfItsKind)
{
    // One byte every 10 ms restarts the receive limit each time; only the total deadline ends it.
    server.on("GET", "/trickle", FakeResponse::text(QByteArray(40, 'x')).trickle(10));
    const auto any = [](int) { return true; };
    struct Case
    {
        const char *name;
        HttpRequestKind kind;
        bool download;
    };
    const Case cases[] = {
        {"ordinary", HttpRequestKind::Ordinary, false},
        {"relay", HttpRequestKind::Relay, false},
        {"download", HttpRequestKind::Download, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The kind's own deadline is short, the others' long: the request ends by its own.
        HttpTimeouts limits{2000, 100, 2000, 5000, 5000, 5000};
        HttpTimeouts shortOwn = limits;
        (c.kind == HttpRequestKind::Relay      ? shortOwn.relayTotalMs
         : c.kind == HttpRequestKind::Download ? shortOwn.downloadTotalMs
                                               : shortOwn.ordinaryTotalMs) = 120;
        installHook();
        hookCalls = 0;
        HttpOptions options{.acceptStatus = any, .timeouts = shortOwn, .kind = c.kind};
        auto task = c.download ? client->download(server.baseUrl() + "/trickle", std::move(options))
                               : client->get("/trickle", std::move(options));
        const HttpException error = failureOf(std::move(task));
        EXPECT_TRUE(error.timedOut()) << error.message().toStdString();
        EXPECT_TRUE(error.message().startsWith("Request timed out after 120 ms")) << error.message().toStdString();
        EXPECT_EQ(error.delivery(), HttpDelivery::SentNoAnswer);
        EXPECT_EQ(hookCalls, 1);

        // Another kind's short deadline does not apply: the same answer arrives whole.
        HttpTimeouts otherShort = limits;
        (c.kind == HttpRequestKind::Ordinary ? otherShort.relayTotalMs : otherShort.ordinaryTotalMs) = 120;
        HttpOptions whole{.acceptStatus = any, .timeouts = otherShort, .kind = c.kind};
        auto again = c.download ? client->download(server.baseUrl() + "/trickle", std::move(whole))
                                : client->get("/trickle", std::move(whole));
        EXPECT_EQ(TestAsync::await(std::move(again)).body, QByteArray(40, 'x'));
    }
}

TEST(HttpClientDeadlines, EveryKindHasADeadlineByDefault)
{
    const HttpTimeouts defaults;
    EXPECT_EQ(defaults.totalMs(HttpRequestKind::Ordinary), HttpDeadline::kOrdinaryMs);
    EXPECT_EQ(defaults.totalMs(HttpRequestKind::Relay), HttpDeadline::kRelayMs);
    EXPECT_EQ(defaults.totalMs(HttpRequestKind::Download), HttpDeadline::kDownloadMs);
    // Each deadline leaves room for the phase limits of one slow but steady request.
    for (const HttpRequestKind kind : {HttpRequestKind::Ordinary, HttpRequestKind::Relay, HttpRequestKind::Download})
        EXPECT_GT(defaults.totalMs(kind), defaults.connectMs + defaults.sendMs + defaults.receiveMs);
}

TEST_F(HttpClientTest, HeadAnswersTheHeadWithoutWaitingForABody)
{
    // The head declares the length a GET would carry; no body follows.
    server.on("HEAD", "/download/setup.msix",
              FakeResponse::bytes(QByteArray(70000, 'p')).withHeader("X-Version", "2.1.0"));
    const HttpTimeouts quick{2000, 300, 2000};
    const HttpResponse viaHead = TestAsync::await(client->head("/download/setup.msix", {.timeouts = quick}));
    EXPECT_EQ(viaHead.status, 200);
    EXPECT_EQ(viaHead.header("content-length"), QByteArray("70000"));
    EXPECT_EQ(viaHead.header("x-version"), QByteArray("2.1.0"));
    EXPECT_TRUE(viaHead.body.isEmpty());
    const HttpResponse viaSend = TestAsync::await(client->send("HEAD", "/download/setup.msix", {}, {.timeouts = quick}));
    EXPECT_EQ(viaSend.status, 200);
    EXPECT_EQ(server.requestsTo("HEAD", "/download/setup.msix").size(), 2);
}

TEST(HttpClientAddresses, UserInformationIsMaskedWhereAnAddressIsShown)
{
    struct Case
    {
        QString address;
        QString shown;
    };
    const Case cases[] = {
        {"https://user:secret@backend.example/api", "https://***@backend.example/api"},
        {"http://user@127.0.0.1:9000", "http://***@127.0.0.1:9000"},
        {"https://backend.example:8443/api?x=1", "https://backend.example:8443/api?x=1"},
        {"http://127.0.0.1:9000", "http://127.0.0.1:9000"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(HttpClient::loggableAddress(c.address), c.shown) << c.address.toStdString();
        EXPECT_EQ(HttpClient::loggableAddress(QUrl(c.address)), c.shown) << c.address.toStdString();
    }

    // Errors of a client whose base address carries a password name the address without it.
    FakeHttpServer server;
    server.on("GET", "/fail", FakeResponse::text("no", 500));
    server.on("GET", "/cut", FakeResponse::text("whole text").cutShort(3));
    const QString base = QStringLiteral("http://ann:s3cr3t-pw@127.0.0.1:%1").arg(server.port());
    const auto client = HttpClient::create(base, {2000, 2000, 2000});
    for (const QString path : {QStringLiteral("/fail"), QStringLiteral("/cut")}) {
        const HttpException error = failureOf(client->get(path));
        EXPECT_FALSE(error.message().contains("s3cr3t-pw")) << error.message().toStdString();
        EXPECT_FALSE(error.url().contains("s3cr3t-pw")) << error.url().toStdString();
        EXPECT_FALSE(QString::fromUtf8(error.what()).contains("s3cr3t-pw"));
    }
    const auto refused = HttpClient::create(QStringLiteral("http://ann:s3cr3t-pw@127.0.0.1:%1").arg(closedLoopbackPort()),
                                            {2000, 2000, 2000});
    const HttpException error = failureOf(refused->get("/x"));
    EXPECT_FALSE(error.message().contains("s3cr3t-pw")) << error.message().toStdString();
    EXPECT_FALSE(error.url().contains("s3cr3t-pw"));
}

} // namespace
