/*
 * Runs BackendAPI against a local fake service and checks both ends: the requests that arrive
 * there and what the client returns, throws, logs or writes to disk. The fixture builds options
 * that point at the fake, and its helpers wait for the background login or send a probe request.
 * Tests replace single answers with on() or change the fake's data, then read the recorded
 * requests. Order matters: a signed-in client must have its bearer token before its requests are
 * judged, and a log capture is opened just before the step whose lines count.
 */
#include "api/backend_api.h"

#include "core/debug_log.h"
#include "fakes/fake_backend.h"
#include "support/async.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const QString kEmail = QString::fromLatin1(FakeBackend::kDemoEmail);
const QString kPassword = QString::fromLatin1(FakeBackend::kDemoPassword);

// Long enough never to fire in a passing test, short enough that a hang shows as a failure quickly.
constexpr HttpTimeouts kRelaxed{2000, 2000, 2000};

// Turns a task with a result into one without, so that calls with different result types fit the
// single function type of the case tables. The task is taken by value and so lives in this
// coroutine's frame while it is awaited; an exception still passes through to the caller.
template<typename T>
QCoro::Task<void> drop(QCoro::Task<T> task)
{
    co_await std::move(task);
}

// Builds the expected header without the client's help: email, colon and password as UTF-8, then
// Base64. The colon stays when a part is empty, so a user with neither gives the encoding of ":"
// alone, "Basic Og==".
QByteArray basicOf(const QString &email, const QString &password)
{
    return "Basic " + (email + QLatin1Char(':') + password).toUtf8().toBase64();
}

// GoogleTest creates a new fixture for each test, so folder, service and opened addresses start
// fresh. Within one test they are shared, which is why the loops over cases reset what the
// previous case left behind.
class BackendApiTest : public ::testing::Test
{
protected:
    // The folder is deleted with the fixture, and the downloads inside it go too.
    QTemporaryDir documents;
    FakeBackend backend;
    // Collects what the client wants to open, so that a test starts no real program.
    QList<QUrl> opened;
    // Fixes the current year at 2026, on which the export range of the "all years" cases depends.
    QDateTime fixedNow = QDateTime(QDate(2026, 5, 17), QTime(14, 30));

    // Gives a client everything it would otherwise take from its surroundings: addresses, folder,
    // launcher and clock. The launcher and the clock capture the fixture, so a client must not use
    // them after the test has ended.
    BackendOptions options(HttpTimeouts timeouts = kRelaxed)
    {
        BackendOptions o;
        o.baseUrl = backend.baseUrl();
        o.installerUrl = backend.installerUrl();
        o.accountStatusPath = backend.accountStatusPath();
        o.timeouts = timeouts;
        o.documentsFolder = [path = documents.path()] { return path; };
        o.launcher = [this](const QUrl &url) { opened.append(url); };
        o.clock = [this] { return fixedNow; };
        return o;
    }

    // A client of the demo account once its background login has put the bearer token in place.
    std::shared_ptr<BackendAPI> signedIn()
    {
        auto api = BackendAPI::create(User(kEmail, kPassword), options());
        // create() starts the login by itself and offers nothing to await here, so the change of
        // the header from Basic to Bearer is the sign that it has ended. A missing header counts
        // as not ready.
        const bool bearer = TestAsync::spinUntil([&] {
            return HttpHeaderList::find(api->headers(), "authorization").value_or("").startsWith("Bearer ");
        });
        // GoogleTest's ASSERT macros return without a value and so cannot be used in a function
        // that returns one; the failure is recorded and the client is still handed back.
        EXPECT_TRUE(bearer) << "background login did not finish";
        return api;
    }

    // Sends a request that every client may make and answers how it arrived; all requests of one client
    // arrive in order, so whatever the client sent before has arrived too.
    RecordedRequest probe(BackendAPI &api)
    {
        // A refusal is as good as an answer here, because the caller looks at the recorded request
        // and not at the result.
        try {
            TestAsync::await(api.getWalletAddresses());
        } catch (const std::exception &) {
        }
        return backend.server().last();
    }
};

// ---- headers and sign-in ----

TEST(BackendOptionsTest, DefaultLimitsAreFiveTenFiveSeconds)
{
    // The fixture replaces these limits in its options, so this is the one place here that would
    // notice a changed default.
    const BackendOptions defaults;
    EXPECT_EQ(defaults.timeouts.connectMs, 5000);
    EXPECT_EQ(defaults.timeouts.receiveMs, 10000);
    EXPECT_EQ(defaults.timeouts.sendMs, 5000);
}

TEST_F(BackendApiTest, SignedInClientSendsBasicThenBearerAfterTheBackgroundLogin)
{
    // Nothing waits between creation and the checks that follow, so they see the client before the
    // login's answer has been handled.
    auto api = BackendAPI::create(User(kEmail, kPassword), options());
    // Right after construction: Basic credentials and the application headers, no device model.
    EXPECT_EQ(HttpHeaderList::find(api->headers(), "authorization"), basicOf(kEmail, kPassword));
    EXPECT_EQ(HttpHeaderList::find(api->headers(), "x-app-platform"), QByteArray("windows"));
    EXPECT_FALSE(HttpHeaderList::find(api->headers(), "x-app-version").value_or("").isEmpty());
    EXPECT_FALSE(HttpHeaderList::find(api->headers(), "x-app-device-model"));

    // This wait ends when the service has issued a token, which can be earlier than the moment the
    // client has read it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return backend.lastTokenOf(kEmail).has_value(); }));
    const auto logins = backend.server().requestsTo("POST", "/login");
    // Exactly one login: a second one would replace the token that the later comparison relies on.
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].header("authorization"), basicOf(kEmail, kPassword));
    EXPECT_TRUE(logins[0].body.isEmpty());

    // The second wait covers the client's side. Without it the probe's header could be compared
    // before the token is in place.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return HttpHeaderList::find(api->headers(), "authorization").value_or("").startsWith("Bearer ");
    }));
    // The client's own header list is not proof enough; the probe shows what really goes over the
    // wire.
    const RecordedRequest later = probe(*api);
    EXPECT_EQ(later.header("authorization"), "Bearer " + backend.lastTokenOf(kEmail)->toUtf8());
    EXPECT_EQ(later.header("x-app-platform"), QByteArray("windows"));
    EXPECT_TRUE(later.hasHeader("x-app-version"));
    EXPECT_FALSE(later.hasHeader("x-app-device-model"));
    EXPECT_EQ(later.method, QByteArray("GET"));
}

TEST_F(BackendApiTest, EmptyClientSendsNoApplicationHeadersAndWritesNoInterceptorLine)
{
    // Lets the service answer a client that brings no credentials.
    backend.requireAuth = false;
    DebugLog::Capture log;
    auto api = BackendAPI::empty(options());
    const RecordedRequest sent = probe(*api);
    for (const char *name : {"authorization", "x-app-version", "x-app-platform", "x-app-device-model"})
        EXPECT_FALSE(sent.hasHeader(name)) << name;

    // The same 500 on a client made by create() leaves an interceptor line; here the exception
    // must come without it.
    backend.server().on("GET", "/api/status", FakeResponse::json(Json::object(), 500));
    EXPECT_THROW(TestAsync::await(api->getServerStatus()), HttpException);
    EXPECT_FALSE(log.contains(QStringLiteral("ERROR Interceptor")));
    // The probe and the status request have both ended by now, so a login started at creation
    // would have been recorded.
    EXPECT_TRUE(backend.server().requestsTo("POST", "/login").isEmpty());
}

TEST_F(BackendApiTest, IncompleteCredentialsStillGiveBasicButNoLogin)
{
    backend.requireAuth = false;
    const User users[] = {User(QString(), QStringLiteral("secret-pw")), User(QStringLiteral("a@b.de"), QString()),
                          User()};
    for (const User &user : users) {
        SCOPED_TRACE(user.email.toStdString());
        // The service is shared by the three users, so old requests must go before the absence of
        // a login means anything.
        backend.server().clearRequests();
        auto api = BackendAPI::create(user, options());
        EXPECT_EQ(HttpHeaderList::find(api->headers(), "authorization"), basicOf(user.email, user.password));
        const RecordedRequest sent = probe(*api);
        EXPECT_EQ(sent.header("authorization"), basicOf(user.email, user.password));
        // The probe before this check makes the absence reliable: a login sent at creation would
        // have arrived ahead of it.
        EXPECT_TRUE(backend.server().requestsTo("POST", "/login").isEmpty());
    }
}

TEST_F(BackendApiTest, BackgroundLoginWith401IsLoggedAndSwallowed)
{
    // Opened before the client exists, since the login starts with the client and its lines would
    // otherwise be missed.
    DebugLog::Capture log;
    auto api = BackendAPI::create(User(kEmail, QStringLiteral("changed-password")), options());
    const QString line = QStringLiteral("Login action returned 401, maybe he password changed");
    ASSERT_TRUE(TestAsync::spinUntil([&] { return log.lines().contains(line); }));
    // One interceptor line for the failed request, then the explanation.
    const qsizetype at = log.lines().indexOf(line);
    // Stops the test if nothing precedes the explanation, because the next check reads the line at
    // index at - 1.
    ASSERT_GE(at, 1);
    EXPECT_TRUE(log.lines().at(at - 1).startsWith(QStringLiteral("ERROR Interceptor: ")));
    // The refused login leaves the Basic header in place, so later requests still carry the
    // credentials the user gave.
    EXPECT_EQ(HttpHeaderList::find(api->headers(), "authorization"), basicOf(kEmail, QStringLiteral("changed-password")));
    // Covers the interceptor line too, which describes the very request that carried this
    // password.
    for (const QString &l : log.lines())
        EXPECT_FALSE(l.contains(QStringLiteral("changed-password"))) << l.toStdString();
}

TEST_F(BackendApiTest, BackgroundLoginFailingOtherwiseIsLoggedWithoutSecrets)
{
    // Answers that arrive but are no login answer; the token text must never reach the log, not even
    // quoted in a parse message.
    const QByteArray answers[] = {
        QByteArray(R"({"token":"tok-SECRET-77)") + '\x01' + R"(","expiresIn":86400})",
        R"({"token":"tok-SECRET-78","expiresIn":"soon"})",
        R"(["tok-SECRET-79"])",
    };
    // The joined credentials are as sensitive as the password alone, so the log is searched for
    // both.
    const QString credentials = BackendAPI::credentialsOf(User(kEmail, kPassword));
    // Three ways to miss the expected form: a raw control character makes the first one invalid
    // JSON, the second has text where a number of seconds belongs, and the third is an array
    // instead of an object.
    for (const QByteArray &answer : answers) {
        SCOPED_TRACE(answer.toStdString());
        backend.server().on("POST", "/login", FakeResponse::text(answer, 200, "application/json"));
        // A new capture for each answer, so that the failure line of the previous round cannot
        // satisfy this wait.
        DebugLog::Capture log;
        auto api = BackendAPI::create(User(kEmail, kPassword), options());
        const auto failureLine = [&] {
            return std::any_of(log.lines().begin(), log.lines().end(), [](const QString &l) {
                return l.startsWith(QStringLiteral("Login in the background failed"));
            });
        };
        EXPECT_TRUE(TestAsync::spinUntil(failureLine, 2000)) << log.lines().join('\n').toStdString();
        for (const QString &l : log.lines()) {
            // The mask counts as a failure as well: it would show that a secret had been passed to
            // the log and was merely covered up there.
            for (const QString &secret : {kPassword, credentials, QStringLiteral("tok-SECRET"), QStringLiteral("***")})
                EXPECT_FALSE(l.contains(secret)) << l.toStdString();
        }
        // An unreadable answer must not leave half a sign-in behind; the client goes on with
        // Basic.
        EXPECT_EQ(HttpHeaderList::find(api->headers(), "authorization"), basicOf(kEmail, kPassword));
    }
}

TEST_F(BackendApiTest, SlowLoginAnswerIsNoConnectTimeout)
{
    // The answer takes longer than the connect and send limits; only the receive limit covers it.
    backend.server().on("POST", "/login",
                        FakeResponse::json(Json{{"token", "slow-token"}, {"expiresIn", 60}}).withDelay(200));
    DebugLog::Capture log;
    // The limits are connect 50, receive 2000 and send 50 ms. The delay of 200 ms is beyond the
    // two short ones and well within the long one, so a wrongly applied limit would end the login.
    auto api = BackendAPI::create(User(kEmail, kPassword), options({50, 2000, 50}));
    EXPECT_TRUE(TestAsync::spinUntil([&] {
        return HttpHeaderList::find(api->headers(), "authorization") == QByteArray("Bearer slow-token");
    }, 2000)) << log.lines().join('\n').toStdString();
    // A time-out that was logged and then recovered from would still be wrong, hence the look at
    // the log as well.
    EXPECT_FALSE(log.contains(QStringLiteral("timed out")));
}

TEST_F(BackendApiTest, RequestStartedDuringTheSignInWaitsForItsOutcome)
{
    struct Case
    {
        const char *name;
        std::optional<FakeResponse> login; // empty: the service's own answer with a fresh token
        bool bearer;
    };
    // The sign-in can bring a token, be refused, or break off inside its answer. In the last case
    // the text "half" must not end up as a bearer token.
    const Case cases[] = {
        {"token", std::nullopt, true},
        {"refused", FakeResponse::json(Json{{"error", "busy"}}, 503), false},
        {"cut short", FakeResponse::json(Json{{"token", "half"}, {"expiresIn", 60}}).cutShort(5), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own service, so held logins, replaced answers and recorded requests
        // do not mix. It shares the account path because the options built below still come from
        // the fixture.
        FakeBackend service(backend.accountStatusPath());
        if (c.login)
            service.server().on("POST", "/login", *c.login);
        // The login request is received but its answer is kept back, which freezes the client in
        // the middle of signing in.
        service.server().hold("POST", "/login");
        BackendOptions o = options();
        // options() points at the fixture's service; without this line the client would never
        // reach the one that holds the login.
        o.baseUrl = service.baseUrl();
        auto api = BackendAPI::create(User(kEmail, kPassword), o);
        // Makes sure the login is really under way before the next request is started.
        ASSERT_TRUE(TestAsync::spinUntil([&] { return service.server().heldCount() == 1; }));

        // The key test a new connector makes at once, while its own sign-in is on its way.
        auto keyTest = api->velmoraHashSha256(QStringLiteral("nonce=1"));
        // A wait that is meant to fail: the request gets 100 ms in which it could wrongly go out,
        // and the check passes when nothing has arrived by then.
        EXPECT_FALSE(TestAsync::spinUntil([&] { return !service.server().requestsTo("GET", "/api/sign").isEmpty(); },
                                          100))
            << "went out before the sign-in ended";

        // Ends the sign-in with the answer of this case; the waiting request must then go out by
        // itself, whatever that answer was.
        service.server().release("POST", "/login");
        EXPECT_FALSE(TestAsync::await(std::move(keyTest)).isEmpty());
        const auto signs = service.server().requestsTo("GET", "/api/sign");
        ASSERT_EQ(signs.size(), 1);
        // A good token must already be on the request that waited. After a refusal or a broken
        // answer the request is not lost but goes out with Basic.
        if (c.bearer) {
            ASSERT_TRUE(service.lastTokenOf(kEmail));
            EXPECT_EQ(signs[0].header("authorization"), "Bearer " + service.lastTokenOf(kEmail)->toUtf8());
        } else {
            EXPECT_EQ(signs[0].header("authorization"), basicOf(kEmail, kPassword));
        }
        // Once the sign-in is over, requests go at once and alike.
        TestAsync::await(api->getWalletAddresses());
        // A later request must look the same, so the outcome of the sign-in is kept and not worked
        // out anew.
        EXPECT_EQ(service.server().last().header("authorization"), signs[0].header("authorization"));
    }
}

TEST_F(BackendApiTest, RequestsWaitingForASignInThatTimesOutEndUnsentWithIt)
{
    // The login answer trickles in a byte at a time: every byte restarts the receive limit, so only
    // the request's total deadline ends it.
    backend.server().on("POST", "/login",
                        FakeResponse::json(Json{{"token", "slow-token"}, {"expiresIn", 60}}).trickle(20));
    HttpTimeouts limits = kRelaxed;
    // The answer has 37 bytes; at 20 ms a byte it would take about 740 ms, far beyond this total
    // of 150 ms, while the receive limit of 2000 ms is never reached between two bytes.
    limits.ordinaryTotalMs = 150;
    DebugLog::Capture log;
    auto api = BackendAPI::create(User(kEmail, kPassword), options(limits));
    // The login must have arrived first, so that the requests below start during the sign-in and
    // not before it.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !backend.server().requestsTo("POST", "/login").isEmpty(); }));

    // Takes the task as auto because the two requests return different types. It expects a
    // time-out that is also marked as not sent, which tells a caller that the service has seen
    // nothing of the request.
    const auto expectUnsentTimeOut = [](auto task) {
        try {
            TestAsync::await(std::move(task));
            ADD_FAILURE() << "a request waiting for the stuck sign-in went through";
        } catch (const HttpException &e) {
            EXPECT_TRUE(e.timedOut()) << e.message().toStdString();
            EXPECT_EQ(e.delivery(), HttpDelivery::NotSent);
        }
    };
    // Both are started before either is awaited, so they wait for the same stuck login and must
    // both end with it.
    auto status = api->getServerStatus();
    auto wallets = api->getWalletAddresses();
    expectUnsentTimeOut(std::move(status));
    expectUnsentTimeOut(std::move(wallets));
    // Checks on the service's side what the exceptions claimed: the status request never left the
    // client.
    EXPECT_TRUE(backend.server().requestsTo("GET", "/api/status").isEmpty());
    EXPECT_TRUE(log.contains(QStringLiteral("timed out"))) << "the interceptor line names the time-out";

    // The sign-in is over: later requests go at once, with the Basic credentials it left in place.
    TestAsync::await(api->getServerStatus());
    // The request above was answered, so the failed sign-in does not block the client for good.
    EXPECT_EQ(backend.server().last().header("authorization"), basicOf(kEmail, kPassword));
}

TEST_F(BackendApiTest, RelayedRequestHasTheRelayDeadline)
{
    // The lambda is called on the spot to build options that differ in one limit. The ordinary
    // total keeps its default, so what ends the relayed request can be told apart.
    auto api = BackendAPI::create(User(kEmail, kPassword), [&] {
        HttpTimeouts limits = kRelaxed;
        limits.relayTotalMs = 150;
        return options(limits);
    }());
    // The sign-in must be over first, or the submission would spend its time waiting for the login
    // instead of for its own answer.
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return HttpHeaderList::find(api->headers(), "authorization").value_or("").startsWith("Bearer ");
    }));
    // The 12 bytes of this answer take about 240 ms at 20 ms a byte, longer than the relay's 150
    // ms.
    backend.server().on("POST", "/api/kraken/submit", FakeResponse::json(Json{{"error", Json::array()}}).trickle(20));
    try {
        TestAsync::await(api->submit(QStringLiteral("/0/private/AddOrder"), QStringLiteral("nonce=1"), QStringLiteral("k"),
                                     QStringLiteral("s")));
        ADD_FAILURE() << "no time-out";
    } catch (const HttpException &e) {
        // The number in the message identifies the relay limit; the receive limit would be 2000
        // ms.
        EXPECT_TRUE(e.message().startsWith("Request timed out after 150 ms")) << e.message().toStdString();
        // The order may have reached the exchange.
        EXPECT_TRUE(e.outcomeUnknown());
    }
    // Ordinary requests keep the ordinary deadline.
    backend.server().on("GET", "/api/status", FakeResponse::json(Json::array()).trickle(20));
    EXPECT_NO_THROW(TestAsync::await(api->getServerStatus()));
}

TEST_F(BackendApiTest, ExplicitLoginReturnsTheTokenAndKeepsItOutOfTheLog)
{
    auto api = signedIn();
    // Opened after the sign-in, so that the lines examined belong to the explicit login.
    DebugLog::Capture log;
    const LoginResponse response = TestAsync::await(api->login());
    ASSERT_TRUE(response.token);
    EXPECT_EQ(response.expiresIn, 86400);
    // An explicit login also replaces the client's header, so its new token is the one that later
    // requests carry.
    EXPECT_EQ(HttpHeaderList::find(api->headers(), "authorization"), "Bearer " + response.token->toUtf8());
    // A slip that printed the token would show it masked.
    debugLog(QStringLiteral("token is ") + *response.token);
    // The line above prints the token on purpose; its plain text must still be absent, which shows
    // that the log knows the new token as a secret.
    EXPECT_FALSE(log.contains(*response.token));
}

TEST_F(BackendApiTest, FailedRequestThrowsOneHttpErrorAfterOneInterceptorLine)
{
    auto api = signedIn();
    const struct
    {
        int status;
        QByteArray body;
    } cases[] = {{401, R"({"error":"Unauthorized"})"}, {404, "missing"}, {500, R"({"error":"boom"})"}};
    // A refusal, a missing page and a server error follow the same path. The body "missing" is not
    // JSON and still has to reach the caller unchanged.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.status);
        backend.server().on("GET", "/api/status", FakeResponse::text(c.body, c.status));
        // One capture per case keeps the count of lines below at one instead of adding up.
        DebugLog::Capture log;
        try {
            TestAsync::await(api->getServerStatus());
            ADD_FAILURE() << "no error";
        } catch (const HttpException &e) {
            EXPECT_EQ(e.status(), c.status);
            EXPECT_EQ(e.body(), c.body);
        }
        // One failure gives one line, not a second from a layer further up. The count is asserted
        // because the next checks read index 0.
        ASSERT_EQ(log.lines().size(), 1);
        EXPECT_TRUE(log.lines().at(0).startsWith(QStringLiteral("ERROR Interceptor: ")));
        EXPECT_TRUE(log.lines().at(0).contains(QString::number(c.status)));
    }
}

TEST_F(BackendApiTest, AccountRequestsSendWhatTheServiceExpects)
{
    auto api = signedIn();
    const QList<ServerStatus> notices = TestAsync::await(api->getServerStatus());
    ASSERT_EQ(notices.size(), 1);
    EXPECT_EQ(notices[0].message, QStringLiteral("Wartungsarbeiten am Sonntag"));

    EXPECT_EQ(TestAsync::await(api->getTestCredentials())["apiKey"], "tester-api-key");
    EXPECT_EQ(TestAsync::await(api->getAccountStatus())["emailVerified"], true);

    TestAsync::await(api->deleteAccountRequest());
    // The call's result says little, so the effect is looked up in the service's account.
    EXPECT_TRUE(backend.accounts[kEmail].deletionRequested);

    // Registration and password reset are made by people who are not signed in, hence a client
    // without credentials.
    auto anonymous = BackendAPI::empty(options());
    TestAsync::await(anonymous->registerAccount(QStringLiteral("new@tavolin.app"), QStringLiteral("Sehr-geheim-1")));
    // The caller gives just email and password; the two names are constants that the client adds
    // to the body.
    EXPECT_EQ(backend.server().last().json(), (Json{{"email", "new@tavolin.app"},
                                                    {"password", "Sehr-geheim-1"},
                                                    {"firstName", "A"},
                                                    {"lastName", "B"}}));
    TestAsync::await(anonymous->resetPassword(kEmail));
    EXPECT_EQ(backend.server().last().json(), (Json{{"email", kEmail.toStdString()}}));
    EXPECT_EQ(backend.accounts[kEmail].passwordResets, 1);
}

TEST_F(BackendApiTest, AccountStatusWithoutABooleanVerificationFails)
{
    auto api = signedIn();
    // The field is missing, is the text "true" instead of a boolean, or the answer is no object at
    // all. None of these may be read as verified or as unverified.
    for (const Json &answer : {Json{{"email", "x"}}, Json{{"emailVerified", "true"}}, Json::array()}) {
        backend.server().on("GET", backend.accountStatusPath(), FakeResponse::json(answer));
        EXPECT_THROW(TestAsync::await(api->getAccountStatus()), FormatException) << answer.dump();
    }
}

TEST_F(BackendApiTest, FeedbackIsAMultipartFormInTheFixedOrder)
{
    auto api = signedIn();
    // The length is given by hand: 8 bytes of PNG signature and 7 of "-pixels" make 15. The
    // signature contains line breaks, which are also what separates the parts of a multipart body,
    // so the data must survive them.
    const QByteArray png("\x89PNG\r\n\x1a\n-pixels", 15);
    TestAsync::await(api->submitFeedback(Feedback{QStringLiteral("Knopf klemmt"), png}));
    const auto sent = backend.server().requestsTo("POST", "/api/feedback");
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].header("content-type").value_or("").startsWith("multipart/form-data"));
    const QList<MultipartPart> parts = parseMultipart(sent[0]);
    // Asserted, because the parts are then read by position; text, version and screenshot must
    // come in this order.
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].name, "text");
    EXPECT_EQ(parts[0].data, QStringLiteral("Knopf klemmt").toUtf8());
    EXPECT_EQ(parts[1].name, "version");
    // Checked for being present, not for its value, so a new release does not break the test.
    EXPECT_FALSE(parts[1].data.isEmpty());
    EXPECT_EQ(parts[2].name, "screenshot");
    // File name and content type are fixed and do not follow from the picture.
    EXPECT_EQ(parts[2].fileName, QByteArray("test.png"));
    EXPECT_EQ(parts[2].contentType, "application/octet-stream");
    EXPECT_EQ(parts[2].data, png);
}

// ---- relay ----

TEST_F(BackendApiTest, RelayBodyCarriesEveryFieldWithItsDefaults)
{
    auto api = signedIn();
    // Tells the service what the exchange would answer to this one path.
    backend.onRelay("kraken", "/0/private/Balance", Json{{"error", Json::array()}, {"result", {{"ZEUR", "10.0"}}}});
    const HttpResponse response = TestAsync::await(
        api->submit(QStringLiteral("/0/private/Balance"), QStringLiteral("nonce=1"), QStringLiteral("key-1"),
                    QStringLiteral("c2lnbg==")));
    EXPECT_EQ(response.json()["result"]["ZEUR"], "10.0");
    const RecordedRequest &sent = backend.server().last();
    // No exchange was named, so the default leads to the path for kraken.
    EXPECT_EQ(sent.path, "/api/kraken/submit");
    EXPECT_EQ(sent.header("content-type"), QByteArray("application/json"));
    EXPECT_EQ(sent.header("authorization").value_or("").left(7), "Bearer ");
    // Keys in this order, with these defaults.
    EXPECT_EQ(sent.body, R"({"path":"/0/private/Balance","data":"nonce=1","jwtToken":"","passphrase":"",)"
                         R"("sign":"c2lnbg==","key":"key-1","entityId":-1,"method":"POST"})");
}

TEST_F(BackendApiTest, RelayNamedArgumentsReachTheirFieldsAndPath)
{
    auto api = signedIn();
    // Registered under the lower-case name, although the call below says KuCoin.
    backend.onRelay("kucoin", "/api/v1/orders", Json{{"code", "200000"}});
    TestAsync::await(api->submit(QStringLiteral("/api/v1/orders"), QStringLiteral(R"({"size":"1"})"),
                                 QStringLiteral("k"), QStringLiteral("s"),
                                 {.entityId = 42,
                                  .exchange = QStringLiteral("KuCoin"),
                                  .httpMethod = QStringLiteral("GET"),
                                  .jwtToken = QStringLiteral("jwt"),
                                  .passphrase = QStringLiteral("pp")}));
    // relayedTo returns the bodies that reached this exchange, so a submission sent to another one
    // would leave the list empty.
    const auto relayed = backend.relayedTo("kucoin");
    ASSERT_EQ(relayed.size(), 1);
    // Every named argument differs from its default, so one that was dropped or swapped with
    // another shows up here. httpMethod travels as the field "method" for the service to use
    // towards the exchange.
    EXPECT_EQ(relayed[0], (Json{{"path", "/api/v1/orders"},
                                {"data", R"({"size":"1"})"},
                                {"jwtToken", "jwt"},
                                {"passphrase", "pp"},
                                {"sign", "s"},
                                {"key", "k"},
                                {"entityId", 42},
                                {"method", "GET"}}));
    // The path uses the lower-case name: KuCoin becomes kucoin.
    EXPECT_EQ(backend.server().last().path, "/api/kucoin/submit");
}

TEST_F(BackendApiTest, RelayWithoutKeyThrowsBeforeSendingAnything)
{
    auto api = signedIn();
    // The login has already been counted, so just the requests from here on matter.
    const qsizetype before = backend.server().requestCount();
    try {
        // The null string stands for a key that was never set; the exchange is named to show that
        // the message repeats it.
        TestAsync::await(api->submit(QStringLiteral("/openApi/spot/v1/trade/order"), QStringLiteral("a=1"), QString(),
                                     QStringLiteral("sig"), {.exchange = QStringLiteral("bingx")}));
        ADD_FAILURE() << "no error";
    } catch (const KeyNotSetException &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Key is not set for bingx"));
    }
    // Gives a request that was queued by mistake the chance to go out before the numbers are
    // compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.server().requestCount(), before);
}

TEST_F(BackendApiTest, HashRequestSendsBase64RawAndReturnsTheServiceHash)
{
    auto api = signedIn();
    // Its Base64 is "w7w+w7/DvA==": plus, slash and padding must arrive unchanged.
    const QString text = QString::fromUtf8("\xc3\xbc>\xc3\xbf\xc3\xbc");
    DebugLog::Capture log;
    const QString hash = TestAsync::await(api->velmoraHashSha256(text));
    const RecordedRequest &sent = backend.server().last();
    EXPECT_EQ(sent.path, "/api/sign");
    // The raw query is compared, so an escaped plus or slash would fail here even if it decoded to
    // the same text.
    EXPECT_EQ(sent.query, "data=w7w+w7/DvA==");
    // The hash is taken over the UTF-8 text itself, not over the Base64 form that travels in the
    // query.
    const QByteArray expected = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toBase64();
    EXPECT_EQ(hash, QString::fromLatin1(expected));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("HASHED: ") + hash));
}

// ---- data endpoints ----

struct UrlCase
{
    // One row of the table below: a call and the request it must cause.
    const char *name;
    // Takes the client as an argument, so the table can be written without capturing one.
    std::function<QCoro::Task<void>(BackendAPI &)> call;
    QByteArray method;
    QString path;
    // Kept as raw bytes, so the order of the parameters and their escaping are part of the check.
    QByteArray query;
    Json body = nullptr; // null: no body checked
};

TEST_F(BackendApiTest, DataEndpointsRequestTheirPathsAndQueries)
{
    auto api = signedIn();
    // Stores a setting, so that the settings request is answered with a real one and not with an
    // empty body.
    backend.exchangeSettings[QStringLiteral("Kraken")] =
        Json{{"id", 5}, {"baseCurrency", backend.fiatCurrencies[QStringLiteral("Kraken")].at(0)}};
    const UrlCase cases[] = {
        {"getAssets default", [](BackendAPI &a) { return drop(a.getAssets()); }, "GET", "/api/kraken-order",
         "sort=gesamtwertAktuell,DESC&size=200&exchangeName=Kraken&search="},
        {"getAssets named",
         [](BackendAPI &a) {
             // The search text holds a space, an ampersand and an equals sign. They arrive as %20,
             // %26 and %3D, so "size=1" remains part of the search and does not become a
             // parameter; the comma in the sort stays as it is.
             return drop(a.getAssets({.exchangeName = QStringLiteral("KuCoin"),
                                      .search = QStringLiteral("BTC & size=1"),
                                      .sort = QStringLiteral("pnl,ASC")}));
         },
         "GET", "/api/kraken-order", "sort=pnl,ASC&size=200&exchangeName=KuCoin&search=BTC%20%26%20size%3D1"},
        {"getUnsyncedOrders", [](BackendAPI &a) { return drop(a.getUnsyncedOrders(QStringLiteral("Kraken"))); },
         "GET", "/api/kraken-order/not-synced", "exchangeName=Kraken"},
        {"getHistory",
         [](BackendAPI &a) {
             // The same rule for the history: "&year=1999" inside the search must not compete with
             // the real year, 2023.
             return drop(a.getHistory(QStringLiteral("Kraken"), QStringLiteral("ETH&year=1999"), QStringLiteral("2023")));
         },
         "GET", "/api/history", "sort=verkaufsdatum,DESC&size=1000&query=ETH%26year%3D1999&exchangeName=Kraken&year=2023"},
        {"getHistory all years",
         [](BackendAPI &a) { return drop(a.getHistory(QStringLiteral("Kraken"), QString(), QString())); }, "GET",
         "/api/history", "sort=verkaufsdatum,DESC&size=1000&query=&exchangeName=Kraken&year="},
        {"getHistoryDetail", [](BackendAPI &a) { return drop(a.getHistoryDetail(201)); }, "GET",
         "/api/history/detail/201", ""},
        {"getTickerInfo",
         [](BackendAPI &a) {
             // Unlike a search text, the sort is put in unescaped, so the "&size=250" it carries
             // shows up as a parameter of its own.
             return drop(a.getTickerInfo(QStringLiteral("EUR"), QStringLiteral("Kraken"),
                                         QStringLiteral("volumeCounter,DESC&size=250")));
         },
         "GET", "/api/ticker", "sort=volumeCounter,DESC&size=250&exchangeName=Kraken&counter=EUR&size=20"},
        {"searchTickerInfo", [](BackendAPI &a) { return drop(a.searchTickerInfo(QStringLiteral("bit coin/€"))); },
         "GET", "/api/ticker/search", "query=bit%20coin%2F%E2%82%AC&exchangeName=Kraken&size=250"},
        {"getFavorites", [](BackendAPI &a) { return drop(a.getFavorites(QStringLiteral("Kraken"))); }, "GET",
         "/api/ticker/favorite", "exchangeName=Kraken"},
        {"toggleFavorite",
         [](BackendAPI &a) {
             // Just the id reaches the service, so the rest of the ticker can stay empty.
             TickerInfo ticker = TickerInfo::empty();
             ticker.id = 3;
             return drop(a.toggleFavorite(ticker));
         },
         "POST", "/api/ticker/favorite", "", Json{{"tickerInfoId", 3}}},
        {"getTickerInfoPackages", [](BackendAPI &a) { return drop(a.getTickerInfoPackages()); }, "GET",
         "/api/ticker-info-package", ""},
        {"getMarketData", [](BackendAPI &a) { return drop(a.getMarketData()); }, "GET", "/api/market", ""},
        {"getHistoryByOrderId", [](BackendAPI &a) { return drop(a.getHistoryByOrderId(102)); }, "GET",
         "/api/kraken-order/partial-sell/102", "exchangeName=Kraken&size=2000"},
        {"getAccountInfo default", [](BackendAPI &a) { return drop(a.getAccountInfo()); }, "GET",
         "/api/kraken-order/account", "exchangeName=Kraken"},
        {"getAccountInfo named", [](BackendAPI &a) { return drop(a.getAccountInfo(QStringLiteral("KuCoin"))); },
         "GET", "/api/kraken-order/account", "exchangeName=KuCoin"},
        {"getOpenOrderList", [](BackendAPI &a) { return drop(a.getOpenOrderList()); }, "GET", "/api/open-order", ""},
        {"updateOrder", [](BackendAPI &a) { return drop(a.updateOrder(101, QStringLiteral("hold"))); }, "PUT",
         "/api/kraken-order", "", Json{{"id", 101}, {"botAutoSellThreshold", 0.0}, {"notes", "hold"}}},
        {"addTagToOrder", [](BackendAPI &a) { return drop(a.addTagToOrder(101, QStringLiteral("star"))); }, "PUT",
         "/api/kraken-order", "", Json{{"id", 101}, {"tag", "star"}}},
        {"addAsset",
         [](BackendAPI &a) {
             // The single price of 40000 fills both the purchase price and the current price. The
             // date is written with milliseconds and without a time zone.
             return drop(a.addAsset(QStringLiteral("XBT"), QStringLiteral("XBTEUR"),
                                    QDateTime(QDate(2024, 1, 1), QTime(0, 0)), QStringLiteral("Kraken"), 0.5, 40000.0));
         },
         "POST", "/api/kraken-order", "exchangeName=Kraken",
         Json{{"kaufdatum", "2024-01-01T00:00:00.000"},
              {"asset", "XBT"},
              {"tradingPairName", "XBTEUR"},
              {"anzahl", 0.5},
              {"stueckpreisZumKauf", 40000.0},
              {"stueckpreisAktuell", 40000.0}}},
        {"getExchanges", [](BackendAPI &a) { return drop(a.getExchanges()); }, "GET", "/api/exchange", "sort=id"},
        {"getExchangesModel", [](BackendAPI &a) { return drop(a.getExchangesModel()); }, "GET", "/api/exchange",
         "sort=id"},
        {"getExchangeSetting", [](BackendAPI &a) { return drop(a.getExchangeSetting(QStringLiteral("Kraken"))); },
         "GET", "/api/exchange/Kraken/settings", ""},
        {"saveExchangeSettings",
         [](BackendAPI &a) { return a.saveExchangeSettings(QStringLiteral("Kraken"), qint64(2)); }, "POST",
         "/api/exchange/settings", "", Json{{"exchangeName", "Kraken"}, {"baseCurrencyId", 2}}},
        {"getSupportedCurrencies",
         [](BackendAPI &a) { return drop(a.getSupportedCurrencies(QStringLiteral("Kraken"))); }, "GET",
         "/api/exchange/Kraken/fiat", ""},
        {"getWalletAddresses", [](BackendAPI &a) { return drop(a.getWalletAddresses()); }, "GET", "/api/wallet",
         "sort=&size=200"},
        {"addWalletAddress", [](BackendAPI &a) { return drop(a.addWalletAddress(QStringLiteral("bc1qabc"))); },
         "POST", "/api/wallet", "", Json{{"address", "bc1qabc"}}},
        {"deleteOrder",
         [](BackendAPI &a) {
             // The id alone forms the path; the request names no exchange.
             Order position = Order::empty();
             position.id = 101;
             return drop(a.deleteOrder(position));
         },
         "DELETE", "/api/kraken-order/101", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Awaited before the record is read, so last() is the request of this case.
        TestAsync::await(c.call(*api));
        const RecordedRequest &sent = backend.server().last();
        EXPECT_EQ(sent.method, c.method);
        EXPECT_EQ(sent.path, c.path);
        EXPECT_EQ(sent.query, c.query);
        // A null body means that the row says nothing about it, not that the request must have
        // none.
        if (!c.body.is_null()) {
            EXPECT_EQ(sent.json(), c.body);
        }
        EXPECT_TRUE(sent.header("authorization").value_or("").startsWith("Bearer "));
    }
}

TEST_F(BackendApiTest, ListsAreReadIntoModels)
{
    auto api = signedIn();
    const QList<AccountAssetInfo> info = TestAsync::await(api->getAccountInfo());
    // The size is asserted before indexing, here and below, so that a short list ends the test
    // instead of reading past its end.
    ASSERT_EQ(info.size(), 1);
    EXPECT_EQ(info[0].count, 2);
    ASSERT_EQ(info[0].donutSeries.size(), 2);
    EXPECT_EQ(info[0].donutSeries[0].first, QStringLiteral("XBT"));

    const QList<FiatCurrency> currencies = TestAsync::await(api->getSupportedCurrencies(QStringLiteral("Kraken")));
    ASSERT_EQ(currencies.size(), 2);
    EXPECT_EQ(currencies[0].code, QStringLiteral("ZEUR"));
    EXPECT_EQ(currencies[0].currencySymbol, QStringLiteral("€"));

    const QList<ExchangeModel> exchanges = TestAsync::await(api->getExchangesModel());
    // Both calls read the same endpoint, once as models and once as plain JSON, so both must find
    // the same six entries.
    ASSERT_EQ(exchanges.size(), 6);
    EXPECT_EQ(exchanges[0].exchangeName, QStringLiteral("Kraken"));
    EXPECT_EQ(TestAsync::await(api->getExchanges()).size(), 6u);

    const Json wallets = TestAsync::await(api->getWalletAddresses());
    EXPECT_EQ(wallets["content"].size(), 2u);
}

TEST_F(BackendApiTest, PositionsHistoryAndTickersAreReadIntoModels)
{
    auto api = signedIn();
    const QList<Order> positions = TestAsync::await(api->getAssets());
    ASSERT_EQ(positions.size(), 2);
    EXPECT_EQ(positions[0].id, 101); // largest current value first
    EXPECT_EQ(positions[0].asset, QStringLiteral("XBT"));
    // The positions hold one match for "eth", so the list shrinks from two to one.
    EXPECT_EQ(TestAsync::await(api->getAssets({.search = QStringLiteral("eth")})).size(), 1);

    // Empty braces for search and year ask for everything.
    const QList<HistoryEntity> trades = TestAsync::await(api->getHistory(QStringLiteral("Kraken"), {}, {}));
    ASSERT_EQ(trades.size(), 2);
    EXPECT_EQ(trades[0].id, 202); // latest sale first
    // The year leaves one of the two trades, which shows that it reaches the service as a filter.
    EXPECT_EQ(TestAsync::await(api->getHistory(QStringLiteral("Kraken"), {}, QStringLiteral("2023"))).size(), 1);
    EXPECT_TRUE(TestAsync::await(api->getHistoryDetail(201)).initialOrderStillActive);

    const QList<TickerInfo> tickers =
        TestAsync::await(api->getTickerInfo(QStringLiteral("EUR"), QStringLiteral("Kraken"),
                                            QStringLiteral("volumeCounter,DESC&size=250")));
    ASSERT_EQ(tickers.size(), 3);
    EXPECT_EQ(TestAsync::await(api->searchTickerInfo(QStringLiteral("Ether"))).size(), 1);
    EXPECT_EQ(TestAsync::await(api->getTickerInfoPackages()).at(0).tickerInfoList.size(), 2);
    EXPECT_EQ(TestAsync::await(api->getMarketData()).totalMarketCap, 2450000000000.0);
    EXPECT_EQ(TestAsync::await(api->getUnsyncedOrders(QStringLiteral("Kraken"))).exchangeOrderIds,
              QStringList{QStringLiteral("OQCLML-BW3P3-BUCMWZ")});

    // A favourite toggles on and off at the service.
    ASSERT_EQ(TestAsync::await(api->getFavorites(QStringLiteral("Kraken"))).size(), 1);
    // The count rises from one to two, so this ticker was not yet a favourite; toggling one that
    // is would lower it.
    TestAsync::await(api->toggleFavorite(tickers[1]));
    EXPECT_EQ(TestAsync::await(api->getFavorites(QStringLiteral("Kraken"))).size(), 2);
}

TEST_F(BackendApiTest, PositionsWithoutContentAreEmptyAndABadOneIsSkipped)
{
    auto api = signedIn();
    // An object without "content" reads as no positions. The history and ticker pages are stricter
    // and fail in this case.
    backend.server().on("GET", "/api/kraken-order", FakeResponse::json(Json::object()));
    EXPECT_TRUE(TestAsync::await(api->getAssets()).isEmpty());

    Json list = backend.positions[QStringLiteral("Kraken")];
    // Without its purchase date the first position cannot be read; the second one, 102, is left
    // whole.
    list[0].erase("kaufdatum");
    backend.server().on("GET", "/api/kraken-order", FakeResponse::json(FakeBackend::page(list, 200)));
    DebugLog::Capture log;
    const QList<Order> positions = TestAsync::await(api->getAssets());
    ASSERT_EQ(positions.size(), 1);
    EXPECT_EQ(positions[0].id, 102);
    // One line for the one skipped position: the loss is hidden from the list but not from the
    // log.
    ASSERT_EQ(log.lines().size(), 1);
    EXPECT_TRUE(log.lines()[0].startsWith(QStringLiteral("Error with order: {")));
}

TEST_F(BackendApiTest, PagesWithoutContentFail)
{
    auto api = signedIn();
    // These pages must have their content. Reading a page without it as empty would look like an
    // account with no trades or tickers.
    const struct
    {
        const char *path;
        std::function<QCoro::Task<void>(BackendAPI &)> call;
    } cases[] = {
        {"/api/history", [](BackendAPI &a) { return drop(a.getHistory(QStringLiteral("Kraken"), {}, {})); }},
        {"/api/ticker",
         [](BackendAPI &a) { return drop(a.getTickerInfo(QStringLiteral("EUR"), QStringLiteral("Kraken"), {})); }},
        {"/api/ticker-info-package", [](BackendAPI &a) { return drop(a.getTickerInfoPackages()); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        // "totalElements" is 0, so the answer even claims to be empty, and the missing list must
        // still be an error.
        backend.server().on("GET", c.path, FakeResponse::json(Json{{"totalElements", 0}}));
        EXPECT_THROW(TestAsync::await(c.call(*api)), FormatException);
    }
}

TEST_F(BackendApiTest, OneBadTickerOrTradeFailsItsList)
{
    auto api = signedIn();
    Json tickers = backend.tickers[QStringLiteral("Kraken")];
    tickers[2]["price"] = 95; // an integer token where a real is required
    // Changed in the service's data rather than through on(), so search and list both serve the
    // bad ticker.
    backend.tickers[QStringLiteral("Kraken")] = tickers;
    // Two good tickers do not save the list: one bad entry fails the whole call, unlike a bad
    // position, which is skipped.
    EXPECT_THROW(TestAsync::await(api->searchTickerInfo(QStringLiteral("a"))), FormatException);
    EXPECT_THROW(TestAsync::await(api->getTickerInfo(QStringLiteral("EUR"), QStringLiteral("Kraken"), {})),
                 FormatException);
    Json trades = backend.history[QStringLiteral("Kraken")];
    // A trade without its sale date has the same effect on the history.
    trades[0].erase("verkaufsdatum");
    backend.history[QStringLiteral("Kraken")] = trades;
    EXPECT_THROW(TestAsync::await(api->getHistory(QStringLiteral("Kraken"), {}, {})), FormatException);
}

TEST_F(BackendApiTest, ToggleWithoutTickerSendsNothing)
{
    auto api = signedIn();
    const qsizetype before = backend.server().requestCount();
    // With no ticker there is nothing to toggle, and the answer is false instead of an exception.
    EXPECT_FALSE(TestAsync::await(api->toggleFavorite(std::nullopt)));
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.server().requestCount(), before);
}

TEST_F(BackendApiTest, MarketCapMustBeARealNumber)
{
    auto api = signedIn();
    // The same amount written as 2450000000000.0 is accepted in the test of the models; without
    // the decimal point it is an integer and is refused, as is an answer without the field.
    for (const Json &answer : {Json{{"totalMarketCap", 2450000000000}}, Json::object()}) {
        backend.marketData = answer;
        EXPECT_THROW(TestAsync::await(api->getMarketData()), FormatException) << answer.dump();
    }
}

TEST_F(BackendApiTest, ListThatDoesNotReadFailsAsAWhole)
{
    auto api = signedIn();
    // This endpoint answers with a bare list, so a page object with "content" is the wrong form
    // even though it looks familiar.
    backend.server().on("GET", "/api/kraken-order/account", FakeResponse::json(Json{{"content", Json::array()}}));
    EXPECT_THROW(TestAsync::await(api->getAccountInfo()), FormatException);
    Json broken = backend.fiatCurrencies[QStringLiteral("Kraken")];
    // The second currency loses its code; the first is fine but must not be returned alone.
    broken[1].erase("code");
    backend.fiatCurrencies[QStringLiteral("Kraken")] = broken;
    EXPECT_THROW(TestAsync::await(api->getSupportedCurrencies(QStringLiteral("Kraken"))), FormatException);
}

TEST_F(BackendApiTest, ExchangeListWithoutContentIsEmpty)
{
    auto api = signedIn();
    backend.server().on("GET", "/api/exchange", FakeResponse::json(Json::object()));
    // Both readings of the endpoint treat missing content as an empty list.
    EXPECT_TRUE(TestAsync::await(api->getExchanges()).empty());
    EXPECT_TRUE(TestAsync::await(api->getExchangesModel()).isEmpty());
}

TEST_F(BackendApiTest, ExchangeSettingReadsEmptyBodyAsThePlaceholderAndSavesOnlyWithAnId)
{
    auto api = signedIn();
    DebugLog::Capture log;
    // Nothing is stored yet, so the service sends an empty body, which reads as a placeholder
    // without code and symbol.
    const ExchangeSetting none = TestAsync::await(api->getExchangeSetting(QStringLiteral("Kraken")));
    EXPECT_FALSE(none.baseCurrency.code);
    EXPECT_FALSE(none.baseCurrency.currencySymbol);
    EXPECT_EQ(none.baseCurrency.num, 0);
    EXPECT_TRUE(log.lines().contains(QStringLiteral("Getting exchange settings for Kraken")));

    const qsizetype before = backend.server().requestCount();
    // Without an id there is nothing to save: the call ends normally and sends no request.
    TestAsync::await(api->saveExchangeSettings(QStringLiteral("Kraken"), std::nullopt));
    QCoreApplication::processEvents();
    EXPECT_EQ(backend.server().requestCount(), before);

    // Saved and read back through the service: id 2 returns as the currency ZUSD.
    TestAsync::await(api->saveExchangeSettings(QStringLiteral("Kraken"), qint64(2)));
    const ExchangeSetting saved = TestAsync::await(api->getExchangeSetting(QStringLiteral("Kraken")));
    EXPECT_EQ(saved.baseCurrency.code, QStringLiteral("ZUSD"));

    // An empty body is accepted, but a body of the wrong form is not taken for a missing setting.
    backend.server().on("GET", "/api/exchange/Kraken/settings", FakeResponse::json(Json::array()));
    EXPECT_THROW(TestAsync::await(api->getExchangeSetting(QStringLiteral("Kraken"))), FormatException);
}

TEST_F(BackendApiTest, CloudCopyLeavesOnlyCipherTextAndDecryptsBack)
{
    auto api = signedIn();
    const ApiKeyPair pair(QStringLiteral("api-key-1"), QStringLiteral("c2VnizF4AZRtP5DmzS=="), QStringLiteral("Kraken"));
    // The password encrypts the pair on this side, so the service receives a value it cannot read
    // by itself.
    TestAsync::await(api->saveApiKeyToCloud(kPassword, pair));
    const RecordedRequest &sent = backend.server().last();
    EXPECT_EQ(sent.method, "POST");
    EXPECT_EQ(sent.path, "/api/secure-store");
    const Json body = sent.json();
    EXPECT_EQ(body["key"], "Kraken");
    // The raw body is searched, so neither the secret nor the API key can hide in an unexpected
    // field.
    EXPECT_FALSE(sent.body.contains("c2VnizF4AZRtP5DmzS==")) << "the secret travelled in the clear";
    EXPECT_FALSE(sent.body.contains("api-key-1"));

    const SecureStoreItem item = TestAsync::await(api->getSecureStoreItem(QStringLiteral("Kraken")));
    EXPECT_EQ(backend.server().last().path, "/api/secure-store/Kraken");
    EXPECT_EQ(item.key, QStringLiteral("Kraken"));
    // The full way back: fetched, decrypted with the same password and read as the pair that was
    // saved.
    EXPECT_EQ(ApiKeyPair::fromCSV(item.decryptValue(kPassword)), pair);
    // A wrong password ends in an exception, so a caller never gets a garbled key to work with.
    EXPECT_THROW(item.decryptValue(QStringLiteral("wrong-password")), FormatException);

    // No entry was saved for this exchange, which the client reports as an HTTP error and not as
    // an empty item.
    EXPECT_THROW(TestAsync::await(api->getSecureStoreItem(QStringLiteral("Binance"))), HttpException);
}

// ---- history export ----

TEST_F(BackendApiTest, ExportPathCoversOneYearOrTheLastSevenAndThisOne)
{
    auto api = signedIn();
    // A given year covers itself. "Alle" and the empty text start seven years before the clock's
    // 2026, in 2019, and run to the end of 2026.
    const struct
    {
        const char *year;
        const char *from;
        const char *to;
    } cases[] = {
        {"2023", "2023-01-01T00:00:00.000", "2023-12-31T00:00:00.000"},
        {"Alle", "2019-01-01T00:00:00.000", "2026-12-31T00:00:00.000"},
        {"", "2019-01-01T00:00:00.000", "2026-12-31T00:00:00.000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.year);
        DebugLog::Capture log;
        const QString path = api->getPDFDownloadURLString(QString::fromLatin1(c.year), QStringLiteral("Kraken"),
                                                          QStringLiteral("de_AT"));
        EXPECT_EQ(path, QStringLiteral("/api/export?fileFormat=PDF&from=%1&to=%2&exchangeName=Kraken&language=de_AT")
                            .arg(QLatin1String(c.from), QLatin1String(c.to)));
        // The whole log is compared, so exactly one line with the same two dates is allowed.
        EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Getting history from %1 to %2")
                                               .arg(QLatin1String(c.from), QLatin1String(c.to))});
    }
}

// ---- downloads ----

struct DownloadCase
{
    // One row of the two download tests: an answer and whether a file may come of it.
    const char *name;
    FakeResponse answer;
    bool written;
};

TEST_F(BackendApiTest, InstallerIsWrittenAndOpenedOnlyFromAWhole2xxAnswer)
{
    // The installer goes into a folder of its own, which the client creates below the documents
    // folder.
    const QString file = QDir(documents.path()).filePath(QStringLiteral("Tavolin/Tavolin.msix"));
    const DownloadCase cases[] = {
        {"200", FakeResponse::bytes("installer-v2"), true},
        {"404", FakeResponse::text("<html>not found</html>", 404, "text/html"), false},
        {"302", FakeResponse::redirect("/elsewhere", 302, "moved"), false},
        {"503", FakeResponse::text("busy", 503), false},
        {"200 cut short", FakeResponse::bytes("installer-v2").cutShort(6), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The first case leaves a file and an opened address behind; without this cleaning the
        // failing cases would find them and be blamed.
        QFile::remove(file);
        opened.clear();
        backend.installer = c.answer;
        DebugLog::Capture log;
        auto api = BackendAPI::empty(options());
        const std::optional<QString> result = TestAsync::await(api->downloadAppFromWebsite());
        EXPECT_TRUE(log.lines().contains(QStringLiteral("Path of New Dir: ")
                                         + QDir(documents.path()).filePath(QStringLiteral("Tavolin"))));
        if (c.written) {
            // The result is the path of the file, and the file must exist under exactly this name.
            ASSERT_EQ(result, file);
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), QByteArray("installer-v2"));
            EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(file)});
        } else {
            // The case that breaks off has status 200 as well, so the status alone must not
            // decide: a partial installer is neither kept nor opened.
            EXPECT_FALSE(result);
            EXPECT_FALSE(QFile::exists(file));
            EXPECT_TRUE(opened.isEmpty());
        }
        // The download never carries the account's headers to the web site.
        const RecordedRequest &sent = backend.server().last();
        // Also shows that the redirect was not followed, as the last request would then be for
        // /elsewhere.
        EXPECT_EQ(sent.path, QLatin1String(FakeBackend::kInstallerPath));
        EXPECT_FALSE(sent.hasHeader("authorization"));
    }
}

TEST_F(BackendApiTest, InstallerDownloadFromASignedInClientSendsNoCredentials)
{
    // The cases above use a client without credentials, which has none to give away; this one
    // does.
    auto api = signedIn();
    EXPECT_TRUE(TestAsync::await(api->downloadAppFromWebsite()));
    EXPECT_FALSE(backend.server().last().hasHeader("authorization"));
    EXPECT_FALSE(backend.server().last().hasHeader("x-app-version"));
}

TEST_F(BackendApiTest, UnansweredInstallerDownloadTimesOutWithNothing)
{
    backend.installer = FakeResponse::noAnswer();
    // The middle value is the receive limit, so the silent service costs 50 ms. The time-out ends
    // in an empty result and a log line, not in an exception.
    auto api = BackendAPI::empty(options({200, 50, 200}));
    DebugLog::Capture log;
    EXPECT_FALSE(TestAsync::await(api->downloadAppFromWebsite()));
    EXPECT_TRUE(log.contains(QStringLiteral("timed out")));
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(BackendApiTest, OverlappingInstallerDownloadsLeaveOneWholeFile)
{
    // 256 KiB, large enough that the two downloads can be in progress at the same time.
    backend.installer = FakeResponse::bytes(QByteArray(256 * 1024, 'x'));
    auto api = BackendAPI::empty(options());
    // Both are started before either is awaited, and both aim at the same file name.
    auto first = api->downloadAppFromWebsite();
    auto second = api->downloadAppFromWebsite();
    EXPECT_TRUE(TestAsync::await(std::move(first)));
    EXPECT_TRUE(TestAsync::await(std::move(second)));
    QFile written(QDir(documents.path()).filePath(QStringLiteral("Tavolin/Tavolin.msix")));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    // Length and content are both compared, so a file that mixes or doubles the two downloads
    // would fail.
    EXPECT_EQ(written.readAll(), QByteArray(256 * 1024, 'x'));
    // The folder holds the finished file and nothing else, so no temporary file may remain from
    // either download.
    EXPECT_EQ(QDir(documents.path() + QStringLiteral("/Tavolin")).entryList(QDir::Files),
              QStringList{QStringLiteral("Tavolin.msix")});
}

TEST_F(BackendApiTest, HistoryExportIsWrittenOnlyFromAWhole2xxAnswer)
{
    auto api = signedIn();
    const QString file = QDir(documents.path()).filePath(QStringLiteral("History_2023.pdf"));
    // A status of 200 is not enough here: the body must also be complete and begin with the PDF
    // mark. That rules out a web page, a JSON error, an empty body and even one space in front of
    // "%PDF".
    const DownloadCase cases[] = {
        {"200", FakeResponse::bytes("%PDF-1.4 export", "application/pdf"), true},
        {"404", FakeResponse::text("<html>no</html>", 404, "text/html"), false},
        {"302", FakeResponse::redirect("/login", 302), false},
        {"500", FakeResponse::text("boom", 500), false},
        {"200 cut short", FakeResponse::bytes("%PDF-1.4 export", "application/pdf").cutShort(8), false},
        {"200 with a web page", FakeResponse::text("<html>Please sign in</html>", 200, "text/html"), false},
        {"200 with a JSON error", FakeResponse::json(Json{{"error", "no export"}}), false},
        {"200 with nothing", FakeResponse::bytes("", "application/pdf"), false},
        {"200 with a PDF mark inside", FakeResponse::bytes(" %PDF-1.4 export", "application/pdf"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the file of the first case, or the later cases would seem to have written one.
        QFile::remove(file);
        backend.server().on("GET", "/api/export", c.answer);
        DebugLog::Capture log;
        const std::optional<QString> result =
            TestAsync::await(api->downloadHistoryPDF(QStringLiteral("History_2023.pdf"), QStringLiteral("Kraken"),
                                                     QStringLiteral("de_AT"), QStringLiteral("2023")));
        const RecordedRequest &sent = backend.server().last();
        EXPECT_EQ(sent.path, "/api/export");
        // The year 2023 becomes its first and last day, the same range that the path test expects.
        EXPECT_EQ(sent.query, "fileFormat=PDF&from=2023-01-01T00:00:00.000&to=2023-12-31T00:00:00.000"
                              "&exchangeName=Kraken&language=de_AT");
        EXPECT_TRUE(log.lines().contains(QStringLiteral("Getting history for year: 2023")));
        // The logged address is compared with the query the service received, so the log shows
        // what was really asked for.
        EXPECT_TRUE(log.lines().contains(QStringLiteral("DownloadUrl: /api/export?") + QString::fromLatin1(sent.query)));
        if (c.written) {
            ASSERT_EQ(result, file);
            QFile written(file);
            ASSERT_TRUE(written.open(QIODevice::ReadOnly));
            EXPECT_EQ(written.readAll(), QByteArray("%PDF-1.4 export"));
        } else {
            // The answer was refused, so there is no path and no file, not even an empty one.
            EXPECT_FALSE(result);
            EXPECT_FALSE(QFile::exists(file));
        }
    }
    EXPECT_TRUE(opened.isEmpty()); // the History tab opens the export, not the client
}

} // namespace
