/*
 * Puts the password gate in front of in-memory and unreachable key stores, with a scripted prompt
 * in the user's place. The checks cover the verdict and how often the prompt was shown, since a
 * gate with nothing to compare against must refuse without asking. The parameterized cases use the
 * password stored for the selected profile; the session cases set a static signed-in user, whose
 * password takes precedence over the store. That static user outlives a test, so its fixture
 * clears it afterwards.
 */
#include "storage/local_auth.h"

#include "core/debug_log.h"
#include "support/async.h"
#include "support/unreachable_secure_store.h"

#include <gtest/gtest.h>

using TestAsync::await;

namespace {

// Replies with a fixed answer and counts the calls; a nullopt answer plays the user cancelling.
class FakePrompt : public PasswordPrompt
{
public:
    explicit FakePrompt(std::optional<QString> answer) : answer_(std::move(answer)) {}
    QCoro::Task<std::optional<QString>> askPassword() override
    {
        ++asked;
        // Hands out a copy, so answer_ stays intact and a second call would get the same reply.
        co_return std::optional<QString>(answer_);
    }
    int asked = 0;

private:
    std::optional<QString> answer_;
};

struct AuthCase
{
    const char *name;
    QString storedPassword; // empty: none stored
    std::optional<QString> entered; // nothing: the user cancelled
    bool admitted;
    // Zero only where no password is stored, because the gate then refuses before it asks.
    int prompts;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const AuthCase &c, std::ostream *os) { *os << c.name; }

class PasswordAuth : public ::testing::TestWithParam<AuthCase>
{
};

} // namespace

TEST_P(PasswordAuth, AdmitsOnlyTheSelectedProfilesStoredPassword)
{
    const AuthCase &c = GetParam();
    auto memory = std::make_shared<MemorySecureStore>();
    KeyStorage storage(memory);
    // The default profile holds another password, so a check against the wrong profile shows.
    await(storage.writeUser(User(QStringLiteral("d@example.org"), QStringLiteral("default-pw"))));
    await(storage.addProfile(QStringLiteral("work")));
    // Writes go to the selected profile, so this must come after the default user is written and
    // before the "work" user is.
    await(storage.selectProfile(LocalUserProfile(QStringLiteral("work"))));
    // When skipped, "work" has no password while the default profile still has one, so falling
    // back to the default would show up as a prompt.
    if (!c.storedPassword.isEmpty())
        await(storage.writeUser(User(QStringLiteral("w@example.org"), c.storedPassword)));

    auto prompt = std::make_shared<FakePrompt>(c.entered);
    PasswordAuthenticator auth(storage, prompt);
    // Must exist before authenticate runs, so that an entered password written to the debug log is
    // caught.
    DebugLog::Capture capture;
    EXPECT_EQ(await(auth.authenticate(nullptr)), c.admitted);
    EXPECT_EQ(prompt->asked, c.prompts);
    if (c.entered) {
        EXPECT_FALSE(capture.contains(*c.entered));
    }
}

// The trailing space in "wrong" fails if input is trimmed, and "prefixOnly" fails if only the
// start is compared. Case names become part of the test names, so they may hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    LocalAuth, PasswordAuth,
    ::testing::Values(AuthCase{"right", QStringLiteral("wörk-pw"), QStringLiteral("wörk-pw"), true, 1},
                      AuthCase{"wrong", QStringLiteral("wörk-pw"), QStringLiteral("wörk-pw "), false, 1},
                      AuthCase{"otherProfilesPassword", QStringLiteral("wörk-pw"), QStringLiteral("default-pw"), false, 1},
                      AuthCase{"prefixOnly", QStringLiteral("wörk-pw"), QStringLiteral("wörk"), false, 1},
                      AuthCase{"cancel", QStringLiteral("wörk-pw"), std::nullopt, false, 1},
                      AuthCase{"noStoredPassword", QString(), QStringLiteral("anything"), false, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PasswordAuthenticator, AnswersThroughTheGateOnceInstalled)
{
    auto memory = std::make_shared<MemorySecureStore>();
    KeyStorage storage(memory);
    await(storage.writeUser(User(QStringLiteral("d@example.org"), QStringLiteral("pw-1234"))));
    AuthUtil::setAuthenticator(std::make_shared<PasswordAuthenticator>(storage, std::make_shared<FakePrompt>(std::nullopt)));
    // The prompt cancels, so a false here shows that the installed authenticator was consulted.
    EXPECT_FALSE(await(AuthUtil::checkAuth()));
    // With no authenticator installed checkAuth admits, and later tests start from that state
    // again.
    AuthUtil::resetAuthenticator();
    EXPECT_TRUE(await(AuthUtil::checkAuth()));
}

TEST(PasswordAuthenticator, OutlivesItsAuthenticator)
{
    auto memory = std::make_shared<MemorySecureStore>();
    KeyStorage storage(memory);
    await(storage.writeUser(User(QStringLiteral("d@example.org"), QStringLiteral("pw-1234"))));
    // auth is destroyed when the lambda returns, before the task is awaited, so the running check
    // must not rely on the authenticator's members.
    QCoro::Task<bool> task = [&] {
        PasswordAuthenticator auth(storage, std::make_shared<FakePrompt>(QStringLiteral("pw-1234")));
        return auth.authenticate(nullptr);
    }();
    EXPECT_TRUE(await(std::move(task)));
}

namespace {

// A session opened without stored credentials (the unverified road, or no keyring at all) still has a
// password to check against: the signed-in user's.
class SessionGate : public ::testing::Test
{
protected:
    void TearDown() override { PasswordAuthenticator::setSignedInUser(std::nullopt); }
};

} // namespace

TEST_F(SessionGate, ChecksAgainstTheSignedInUserWhateverTheStoreHolds)
{
    struct Case
    {
        const char *name;
        std::shared_ptr<SecureStore> store;
        std::optional<QString> entered;
        bool admitted;
    };
    auto storedOther = std::make_shared<MemorySecureStore>();
    // The temporary KeyStorage writes through to storedOther, which the last two cases share.
    await(KeyStorage(storedOther).writeUser(User(QStringLiteral("old@example.org"), QStringLiteral("old-pw"))));
    const Case cases[] = {
        {"nothing stored, right password", std::make_shared<MemorySecureStore>(), QStringLiteral("session-pw"), true},
        {"nothing stored, wrong password", std::make_shared<MemorySecureStore>(), QStringLiteral("other"), false},
        {"no keyring, right password", std::make_shared<UnreachableSecureStore>(), QStringLiteral("session-pw"), true},
        {"another account stored: its password", storedOther, QStringLiteral("old-pw"), false},
        {"another account stored: the session's", storedOther, QStringLiteral("session-pw"), true},
    };
    PasswordAuthenticator::setSignedInUser(User(QStringLiteral("new@example.org"), QStringLiteral("session-pw")));
    for (const Case &c : cases) {
        auto prompt = std::make_shared<FakePrompt>(c.entered);
        PasswordAuthenticator auth(KeyStorage(c.store), prompt);
        EXPECT_EQ(await(auth.authenticate(nullptr)), c.admitted) << c.name;
        // A wrong password is not asked for again within one call.
        EXPECT_EQ(prompt->asked, 1) << c.name;
    }
}

// No session user is set and the store cannot be read, so there is no password to compare and the
// prepared answer goes unused.
TEST_F(SessionGate, WithoutSessionOrReadableStoreItRefusesWithoutAsking)
{
    auto prompt = std::make_shared<FakePrompt>(QStringLiteral("anything"));
    PasswordAuthenticator auth(KeyStorage(std::make_shared<UnreachableSecureStore>()), prompt);
    EXPECT_FALSE(await(auth.authenticate(nullptr)));
    EXPECT_EQ(prompt->asked, 0);
}
