/*
 * Tests the scripted HTTP server over real loopback connections, from one request to its recorded
 * and answered form. Most tests register routes or queue answers, send requests through an
 * HttpClient and then look at the response and at the server's record. Where the exact bytes
 * matter, a plain socket takes the client's place. The later tests deal with timing: delayed,
 * withheld, cut short and held answers, and clients or servers that go away in between. Waiting
 * goes through TestAsync, and requests that must overlap are started before the first one is
 * awaited.
 */
#include "fakes/fake_http_server.h"

#include "api/http_client.h"
#include "support/async.h"

#include <QTcpSocket>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Sends bytes exactly as given on a fresh connection and answers what came back until the server
// finished its answer (Content-Length) or closed the connection.
QByteArray rawExchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Without a connection the result is empty, so the caller's check on the status line fails
    // with a clear message.
    if (!TestAsync::spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return {};
    socket.write(request);
    QByteArray received;
    TestAsync::spinUntil([&] {
        received += socket.readAll();
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        // Until the blank line after the headers has arrived, only a closed connection ends the
        // wait.
        if (headerEnd < 0)
            return socket.state() == QAbstractSocket::UnconnectedState;
        // Header names may come in any case, so the search runs on a lower-case copy.
        const QByteArray head = received.left(headerEnd).toLower();
        const qsizetype at = head.indexOf("content-length:");
        if (at < 0)
            return true;
        const qsizetype lineEnd = head.indexOf("\r\n", at);
        // 15 is the length of "content-length:". If it is the last header, no line end follows it
        // in the cut-off head, and -1 then takes the rest.
        const int length = head.mid(at + 15, lineEnd < 0 ? -1 : lineEnd - at - 15).trimmed().toInt();
        // The 4 counts the blank line's "\r\n\r\n": with the header end at 60 and a length of 8,
        // the answer is complete at 72 bytes.
        return received.size() >= headerEnd + 4 + length;
    });
    return received;
}

class FakeHttpServerTest : public ::testing::Test
{
protected:
    FakeHttpServer server;
    std::shared_ptr<HttpClient> client = HttpClient::create(server.baseUrl(), {2000, 2000, 2000});

    HttpResponse get(const QString &path)
    {
        // Accepts each status, so that a 404 or 418 arrives as a response the tests can read.
        return TestAsync::await(client->get(path, {.acceptStatus = [](int) { return true; }}));
    }
};

TEST_F(FakeHttpServerTest, ListensOnLoopbackWithAnEphemeralPort)
{
    EXPECT_NE(server.port(), 0);
    EXPECT_EQ(server.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
}

// The request is written by hand because a client might rewrite escapes or header spelling before
// sending. The query mixes a bare "+", "/" and "=" with "%2B" and "%20" to show that the recorded
// form stays undecoded.
TEST_F(FakeHttpServerTest, RecordsTheRequestLineHeadersAndBodyAsSent)
{
    server.on("POST", "/api/kraken/submit", FakeResponse::json(Json{{"ok", 1}}));
    const QByteArray request = "POST /api/kraken/submit?data=ab+/c=%2B&x=%20y HTTP/1.1\r\n"
                               "Host: 127.0.0.1\r\n"
                               "Authorization: Bearer t0k\r\n"
                               "Content-Type: application/json\r\n"
                               "Content-Length: 9\r\n"
                               "\r\n"
                               "{\"a\":1.0}";
    const QByteArray answer = rawExchange(server.port(), request);
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("{\"ok\":1}")) << answer.toStdString();

    ASSERT_EQ(server.requestCount(), 1);
    const RecordedRequest &r = server.last();
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.path, "/api/kraken/submit");
    EXPECT_EQ(r.query, "data=ab+/c=%2B&x=%20y");
    EXPECT_EQ(r.target(), "/api/kraken/submit?data=ab+/c=%2B&x=%20y");
    EXPECT_EQ(r.header("authorization"), QByteArray("Bearer t0k"));
    EXPECT_EQ(r.body, "{\"a\":1.0}");
    // The body says 1.0, and the parsed value must remain a floating-point number and not become
    // the integer 1.
    EXPECT_TRUE(r.json()["a"].is_number_float());
    // Decoded views for the fakes' own convenience: '+' is a plus in a query, a space in a form.
    EXPECT_EQ(r.queryItem("data"), QStringLiteral("ab+/c=+"));
    EXPECT_EQ(r.queryItem("x"), QStringLiteral(" y"));
    // A missing item is an empty optional, which differs from an item that is present with an
    // empty value.
    EXPECT_FALSE(r.queryItem("missing").has_value());
}

TEST_F(FakeHttpServerTest, FormFieldsDecodeInOrder)
{
    // The record is filled by hand, as decoding needs no request. "flag" has no "=" and still
    // counts as a field, with an empty value.
    RecordedRequest r;
    r.body = "nonce=17&ordertype=market&pair=XBT%2FEUR&note=a+b&flag";
    const QList<std::pair<QString, QString>> expected{
        {"nonce", "17"}, {"ordertype", "market"}, {"pair", "XBT/EUR"}, {"note", "a b"}, {"flag", ""}};
    EXPECT_EQ(r.formFields(), expected);
}

TEST_F(FakeHttpServerTest, ExactRouteThenPrefixRouteThenQueueThenFallback)
{
    // The prefix route is registered first and still loses to the exact one, so the match decides
    // and not the order of registration.
    server.on("GET", "/api/*", FakeResponse::text("prefix"));
    server.on("GET", "/api/status", FakeResponse::text("exact"));
    server.on("POST", "/api/status", [](const RecordedRequest &r) { return FakeResponse::text("posted " + r.body); });
    // Queued answers serve requests that match no route. Each is used once, in the order queued,
    // so the third request to /elsewhere falls through to the 404.
    server.enqueue(FakeResponse::text("first", 201));
    server.enqueue(FakeResponse::text("second", 202));

    EXPECT_EQ(get("/api/status").body, "exact");
    EXPECT_EQ(get("/api/other").body, "prefix");
    const HttpResponse first = get("/elsewhere");
    EXPECT_EQ(first.status, 201);
    EXPECT_EQ(first.body, "first");
    EXPECT_EQ(get("/elsewhere").status, 202);
    const HttpResponse none = get("/elsewhere");
    EXPECT_EQ(none.status, 404);
    EXPECT_EQ(none.body, "no route");
    EXPECT_EQ(TestAsync::await(client->post("/api/status", HttpBody::raw("x"))).body, "posted x");

    // A later registration replaces the earlier one.
    server.on("GET", "/api/status", FakeResponse::text("replaced"));
    EXPECT_EQ(get("/api/status").body, "replaced");
    EXPECT_EQ(server.requestsTo("GET", "/api/status").size(), 2);
    // Seven requests: three to /elsewhere, two GETs and one POST to /api/status, and one to
    // /api/other. Those answered with 404 count too.
    EXPECT_EQ(server.requestCount(), 7);
}

TEST_F(FakeHttpServerTest, AnswersExtraHeadersAndStatus)
{
    server.on("GET", "/h", FakeResponse::text("teapot", 418).withHeader("Retry-After", "3"));
    const HttpResponse response = get("/h");
    EXPECT_EQ(response.status, 418);
    EXPECT_EQ(response.header("retry-after"), QByteArray("3"));
    EXPECT_EQ(response.header("content-type"), QByteArray("text/plain; charset=utf-8"));
}

TEST_F(FakeHttpServerTest, DelayedAnswerDoesNotHoldUpOthers)
{
    server.on("GET", "/slow", FakeResponse::text("slow").withDelay(150));
    server.on("GET", "/fast", FakeResponse::text("fast"));
    QStringList finished;
    // The lambda is a coroutine that captures by reference, and its captures live in the lambda
    // object. That object must therefore outlive the tasks started from it, so it is kept in a
    // named variable.
    auto record = [&finished](QCoro::Task<HttpResponse> task) -> QCoro::Task<void> {
        const HttpResponse r = co_await std::move(task);
        finished.append(QString::fromUtf8(r.body));
    };
    // Both requests are under way before either is awaited, and the slow one is awaited first. The
    // list thus shows the order in which the answers came, not the order of waiting.
    auto slow = record(client->get("/slow"));
    auto fast = record(client->get("/fast"));
    TestAsync::await(std::move(slow));
    TestAsync::await(std::move(fast));
    EXPECT_EQ(finished, (QStringList{"fast", "slow"}));
}

TEST_F(FakeHttpServerTest, DelayedAnswerToAClientThatGaveUpIsDropped)
{
    server.on("GET", "/late", FakeResponse::text("late").withDelay(300));
    server.on("GET", "/next", FakeResponse::text("next"));
    // The second limit is the one for receiving: 20 ms run out long before the answer is due at
    // 300 ms.
    const auto impatient = HttpClient::create(server.baseUrl(), {2000, 20, 2000});
    EXPECT_THROW(TestAsync::await(impatient->get("/late")), HttpException);
    // Let the delayed answer come due on the closed connection; the server must carry on.
    bool waited = false;
    // The timer starts only after the client has given up, so 350 ms from here lie past the moment
    // the answer comes due.
    QTimer::singleShot(350, [&] { waited = true; });
    TestAsync::spinUntil([&] { return waited; });
    EXPECT_EQ(get("/next").body, "next");
}

TEST_F(FakeHttpServerTest, WithheldAnswerKeepsTheRequestOpenUntilTheServerGoesAway)
{
    // Held by pointer so that the test can destroy this server midway while its requests are still
    // open.
    auto gone = std::make_unique<FakeHttpServer>();
    gone->on("GET", "/never", FakeResponse::noAnswer());
    gone->on("GET", "/later", FakeResponse::text("x").withDelay(5000));
    const auto waiting = HttpClient::create(gone->baseUrl(), {2000, 0, 2000}); // no receive limit
    bool failed = false;
    int pendingTasks = 2;
    // This coroutine captures nothing and gets its state as parameters. Client and path are copied
    // into its frame; the two references must stay valid until both tasks have ended.
    auto run = [](std::shared_ptr<HttpClient> c, QString path, bool &failedFlag, int &pending) -> QCoro::Task<void> {
        try {
            co_await c->get(path);
        } catch (const HttpException &e) {
            // Status 0 stands for a failure with no HTTP status behind it, as when the connection
            // is lost.
            failedFlag = e.status() == 0;
        }
        --pending;
    };
    auto never = run(waiting, "/never", failed, pendingTasks);
    auto later = run(waiting, "/later", failed, pendingTasks);
    // Both requests must have reached the server before it goes away, otherwise the test would
    // only show a failed connection attempt.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return gone->requestCount() == 2; }));
    EXPECT_EQ(pendingTasks, 2);
    gone.reset();
    EXPECT_TRUE(TestAsync::spinUntil([&] { return pendingTasks == 0; }));
    EXPECT_TRUE(failed);
}

TEST_F(FakeHttpServerTest, CutShortAnswerDeclaresTheWholeBodyAndClosesHalfWay)
{
    server.on("GET", "/half", FakeResponse::bytes("0123456789").cutShort(4));
    // A plain socket shows the bytes that really arrived, whereas a client could report the short
    // body as an error.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server.port());
    ASSERT_TRUE(TestAsync::spinUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.write("GET /half HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    QByteArray answer;
    // The server closes the connection, though it promised more.
    EXPECT_TRUE(TestAsync::spinUntil([&] {
        answer += socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    }));
    // Picks up what may still lie in the buffer after the connection was closed.
    answer += socket.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.toStdString();
    EXPECT_TRUE(answer.toLower().contains("content-length: 10\r\n")) << answer.toStdString();
    EXPECT_TRUE(answer.endsWith("\r\n\r\n0123")) << answer.toStdString();
}

TEST_F(FakeHttpServerTest, HeldAnswerIsWrittenOnlyOnRelease)
{
    // The hold is set before the request is sent, so the answer cannot slip out first.
    server.hold("POST", "/login");
    server.on("POST", "/login", FakeResponse::text("token"));
    server.on("GET", "/other", FakeResponse::text("other"));
    bool answered = false;
    auto login = [](std::shared_ptr<HttpClient> c, bool &done) -> QCoro::Task<QByteArray> {
        const HttpResponse r = co_await c->post("/login");
        done = true;
        co_return r.body;
    };
    auto pending = login(client, answered);
    // Once the count is 1 the request has arrived and is being held, so the check that nothing was
    // answered says something about the hold and not about a slow connection.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return server.heldCount() == 1; }));
    // Other requests are answered meanwhile; the held one stays open.
    EXPECT_EQ(get("/other").body, "other");
    EXPECT_FALSE(answered);

    // release returns how many held answers it let go.
    EXPECT_EQ(server.release("POST", "/login"), 1);
    EXPECT_EQ(server.heldCount(), 0);
    EXPECT_EQ(TestAsync::await(std::move(pending)), "token");
    // Released for good: later requests are answered at once.
    EXPECT_EQ(TestAsync::await(client->post("/login")).body, "token");
}

TEST_F(FakeHttpServerTest, ReportsEachRequestAsItArrives)
{
    QList<QByteArray> seen;
    // Neither path has a route, so both requests end in a 404 and are reported all the same.
    QObject::connect(&server, &FakeHttpServer::requestReceived, [&](const RecordedRequest &r) { seen.append(r.method); });
    get("/a");
    TestAsync::await(client->del("/b", {}, {.acceptStatus = [](int) { return true; }}));
    EXPECT_EQ(seen, (QList<QByteArray>{"GET", "DELETE"}));
    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0);
    // With no requests recorded, last() gives an empty record, so its method is empty.
    EXPECT_EQ(server.last().method, QByteArray());
}

} // namespace
