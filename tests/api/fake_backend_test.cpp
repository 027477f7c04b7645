// The fake backend's own rules, as far as other tests rely on them: who gets in, what the hashing
// service answers and how the relay hands requests to the scripted exchange answers.
#include "fakes/fake_backend.h"

#include "api/http_client.h"
#include "support/async.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so accounts, tokens, scripts and recorded relay
// calls from one test are not seen by the next.
class FakeBackendTest : public ::testing::Test
{
protected:
    // Has to stay above the client: members are initialised in the order of declaration, and the
    // client needs the backend's address.
    FakeBackend backend;
    std::shared_ptr<HttpClient> client = HttpClient::create(backend.baseUrl(), {2000, 2000, 2000});

    HttpResponse send(const QByteArray &method, const QString &path, HttpBody body = {}, HttpHeaders headers = {},
                      QByteArray query = {})
    {
        HttpOptions options;
        options.headers = std::move(headers);
        options.query = std::move(query);
        // Accepts each status, so the tests can compare a 401, 409 or 501 on the returned
        // response.
        options.acceptStatus = [](int) { return true; };
        return TestAsync::await(client->send(method, path, std::move(body), std::move(options)));
    }

    static HttpHeaders basic(const QString &email, const QString &password)
    {
        // Joins email and password with a colon and encodes the UTF-8 bytes as Base64; "a" and "b"
        // would give "Basic YTpi".
        return {{"authorization", "Basic " + (email + QLatin1Char(':') + password).toUtf8().toBase64()}};
    }

    QString token()
    {
        const HttpResponse login = send("POST", "/login", {}, basic(FakeBackend::kDemoEmail, FakeBackend::kDemoPassword));
        // An ASSERT is not possible here, because it returns without a value and this function has
        // to return one.
        EXPECT_EQ(login.status, 200);
        return QString::fromStdString(login.json()["token"].get<std::string>());
    }
};

TEST_F(FakeBackendTest, LoginNeedsTheRightBasicCredentialsAndDataNeedsAToken)
{
    // The four refusals are a wrong password, no credentials, no token and an invented token.
    EXPECT_EQ(send("POST", "/login", {}, basic(FakeBackend::kDemoEmail, "wrong")).status, 401);
    EXPECT_EQ(send("POST", "/login").status, 401);
    EXPECT_EQ(send("GET", "/api/market").status, 401);
    EXPECT_EQ(send("GET", "/api/market", {}, {{"authorization", "Bearer made-up"}}).status, 401);

    const QString issued = token();
    EXPECT_EQ(backend.lastTokenOf(FakeBackend::kDemoEmail), issued);
    const HttpResponse market = send("GET", "/api/market", {}, {{"authorization", "Bearer " + issued.toUtf8()}});
    EXPECT_EQ(market.status, 200);
    // Holds only if the JSON number is written with a fraction or exponent; a plain whole number
    // would be parsed as an integer.
    EXPECT_TRUE(market.json()["totalMarketCap"].is_number_float());
}

// Registering the same account twice gives 409. Login works before the address is confirmed, and
// the status request takes the Basic credentials instead of a token.
TEST_F(FakeBackendTest, RegisteredAccountCanLogInButIsNotVerified)
{
    const Json account{{"email", "neu@tavolin.app"}, {"password", "Passwort-123"}, {"firstName", "A"}, {"lastName", "B"}};
    EXPECT_EQ(send("POST", "/register", HttpBody::json(account)).status, 200);
    EXPECT_EQ(send("POST", "/register", HttpBody::json(account)).status, 409);
    const HttpHeaders credentials = basic("neu@tavolin.app", "Passwort-123");
    EXPECT_EQ(send("POST", "/login", {}, credentials).status, 200);
    EXPECT_EQ(send("GET", backend.accountStatusPath(), {}, credentials).json()["emailVerified"], false);
}

TEST_F(FakeBackendTest, SignAnswersTheSha256OfTheDecodedData)
{
    const HttpHeaders auth{{"authorization", "Bearer " + token().toUtf8()}};
    // The explicit length of 20 is 19 characters plus the byte FF. That byte is not valid UTF-8,
    // so the hash matches only if the service works on bytes and not on decoded text.
    const QByteArray data = QByteArray("nonce=1&pair=XBTEUR\xff", 20);
    const HttpResponse answer = send("GET", "/api/sign", {}, auth, "data=" + data.toBase64());
    EXPECT_EQ(answer.json()["hash"],
              QCryptographicHash::hash(data, QCryptographicHash::Sha256).toBase64().toStdString());
    EXPECT_EQ(send("GET", "/api/sign", {}, auth, "data=***").status, 400);
}

TEST_F(FakeBackendTest, RelayHandsTheBodyToTheScriptedExchangeAnswer)
{
    const HttpHeaders auth{{"authorization", "Bearer " + token().toUtf8()}};
    // The script is registered as "Kraken", while the URL and the lookups below say "kraken": the
    // name is matched without regard to case. The "echo" field hands the data back, which proves
    // that the script saw the relayed body.
    backend.onRelay("Kraken", "/0/private/AddOrder", [](const Json &relayBody) {
        return FakeResponse::json(Json{{"error", Json::array()},
                                       {"result", {{"txid", Json::array({"O-1"})}, {"echo", relayBody["data"]}}}});
    });
    const Json body{{"path", "/0/private/AddOrder"}, {"data", "nonce=1&type=buy"}, {"jwtToken", ""},
                    {"passphrase", ""}, {"sign", "c2ln"}, {"key", "k"}, {"entityId", 7}, {"method", "POST"}};
    const HttpResponse answer = send("POST", "/api/kraken/submit", HttpBody::json(body), auth);
    EXPECT_EQ(answer.status, 200);
    EXPECT_EQ(answer.json()["result"]["echo"], "nonce=1&type=buy");
    // Must stop the test on failure, because the next line reads the first element.
    ASSERT_EQ(backend.relayedTo("kraken", "/0/private/AddOrder").size(), 1);
    EXPECT_EQ(backend.relayedTo("kraken")[0], body);

    // No script exists for this path, which gives 501, yet the call still counts as relayed. The
    // empty key is turned down earlier with 400, which is why two calls are recorded at the end
    // and not three.
    Json other = body;
    other["path"] = "/0/private/Balance";
    EXPECT_EQ(send("POST", "/api/kraken/submit", HttpBody::json(other), auth).status, 501);
    other["key"] = "";
    EXPECT_EQ(send("POST", "/api/kraken/submit", HttpBody::json(other), auth).status, 400);
    EXPECT_EQ(backend.relayed.size(), 2); // the keyless one never reached an exchange
}

} // namespace
