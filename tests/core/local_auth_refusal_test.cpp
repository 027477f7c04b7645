// The password gate tells a wrong password apart from a cancel: only a password that does not match is
// reported to the prompt, so the user reads why the gate stayed shut.
#include "storage/local_auth.h"

#include "support/async.h"

#include <gtest/gtest.h>

using TestAsync::await;

namespace {

class CountingPrompt : public PasswordPrompt
{
public:
    explicit CountingPrompt(std::optional<QString> answer) : answer_(std::move(answer)) {}
    QCoro::Task<std::optional<QString>> askPassword() override
    {
        ++asked;
        co_return std::optional<QString>(answer_);
    }
    void refused() override { ++refusals; }
    int asked = 0;
    int refusals = 0;

private:
    std::optional<QString> answer_;
};

class GateRefusal : public ::testing::Test
{
protected:
    void TearDown() override { PasswordAuthenticator::setSignedInUser(std::nullopt); }
};

} // namespace

TEST_F(GateRefusal, OnlyAWrongPasswordIsReported)
{
    struct Case
    {
        const char *name;
        std::optional<QString> entered;
        bool admitted;
        int refusals;
    };
    const Case cases[] = {
        {"right password", QStringLiteral("session-pw"), true, 0},
        {"wrong password", QStringLiteral("session-pw "), false, 1},
        {"empty password", QString(), false, 1},
        {"cancelled", std::nullopt, false, 0},
    };
    PasswordAuthenticator::setSignedInUser(User(QStringLiteral("new@example.org"), QStringLiteral("session-pw")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto prompt = std::make_shared<CountingPrompt>(c.entered);
        PasswordAuthenticator auth(KeyStorage(std::make_shared<MemorySecureStore>()), prompt);
        EXPECT_EQ(await(auth.authenticate(nullptr)), c.admitted);
        EXPECT_EQ(prompt->asked, 1);
        EXPECT_EQ(prompt->refusals, c.refusals);
    }
}
