// The decisions of the account screens without any window: the e-mail pattern, the sign-in road with
// its gate and failures, registration, password reset and the e-mail check, against the fake backend
// and an in-memory secure store.
#include "core/debug_log.h"
#include "account_fixture.h"
#include "app/command_line.h"
#include "core/exceptions.h"
#include "storage/local_auth.h"
#include "support/unreachable_secure_store.h"
#include "core/auth_util.h"
#include "l10n/app_localizations.h"
#include "support/async.h"
#include "ui/account/account_rules.h"
#include "ui/account/inbox_check_flow.h"
#include "ui/account/reset_password_flow.h"
#include "ui/account/sign_in_flow.h"
#include "ui/account/sign_up_flow.h"

#include <gtest/gtest.h>

namespace {

using SignIn = SignInOutcome::Result;

// A device check that answers from a script and counts how often it was asked.
class ScriptedAuthenticator : public LocalAuthenticator
{
public:
    // The answers are used up from the front, one for each question, so their order in the list is
    // the order in which the flow gets them.
    explicit ScriptedAuthenticator(QList<bool> answers) : answers_(std::move(answers)) {}
    // The body never suspends, so the question is counted and answered before the call returns.
    // Tests can therefore read the counter without turning the event loop.
    QCoro::Task<bool> authenticate(const AppLocalizations *) override
    {
        ++asked;
        // takeFirst() must not run on an empty list. An exhausted script says yes: with {false},
        // the first question gets no and a second one would get yes.
        const bool answer = answers_.isEmpty() ? true : answers_.takeFirst();
        co_return answer;
    }
    // Public so that a test can tell a gate that was passed from a gate that was never asked.
    int asked = 0;

private:
    QList<bool> answers_;
};

// Every rejected row breaks one rule, and the blank and newline rows show that a valid address
// inside a longer text is not enough. isEmail() does not trim; callers that accept outer blanks
// have to do so themselves.
TEST(AccountRules, EmailPatternMatchesTheWholeText)
{
    struct Case
    {
        const char *text;
        bool valid;
    } cases[] = {
        {"ann@example.org", true},
        {"first.last@sub.example.co", true},
        {"\"ann smith\"@example.org", true},
        {"ann@[192.168.0.1]", true},
        {"ann@example.o", false},        // final label of one letter
        {"ann@localhost", false},        // no dot in the domain
        {"ann@example.org ", false},     // trailing blank
        {" ann@example.org", false},
        {"ann@example.org\n", false},    // no end-of-line slack
        {"ann..smith@example.org", false},
        {"ann@exa_mple.org", false},
        {"", false},
    };
    // EXPECT rather than ASSERT lets one run report all broken rows, with the text as the label.
    for (const Case &c : cases)
        EXPECT_EQ(AccountRules::isEmail(QString::fromUtf8(c.text)), c.valid) << c.text;
}

// Both fields are checked in one call, so a bad address does not hide the missing password: "nope"
// with an empty password yields two messages.
TEST(AccountRules, LoginValidationNamesEachFailingField)
{
    const AppLocalizations &en = AppLocalizations::english();
    auto both = AccountRules::validateLogin(QStringLiteral("nope"), QString(), en);
    EXPECT_EQ(both.emailError, QStringLiteral("Email must be valid"));
    EXPECT_EQ(both.passwordError, QStringLiteral("Enter a password"));
    EXPECT_FALSE(both.valid());
    // A password of blanks passes here; the attempt trims it and sends nothing.
    auto blanks = AccountRules::validateLogin(QStringLiteral("ann@example.org"), QStringLiteral("   "), en);
    EXPECT_TRUE(blanks.valid());
}

// The limit is counted on the trimmed text. Nine digits fail, "1234 67890" has exactly ten
// characters because the inner blank counts, and " 123456789 " has eleven as typed but only nine
// after trimming.
TEST(AccountRules, SignUpPasswordNeedsTenCharactersWithoutOuterBlanks)
{
    EXPECT_EQ(AccountRules::signUpPasswordError(QStringLiteral("123456789")), QStringLiteral("Minimum of 10 characters"));
    // The result is empty when the password is acceptable, so false means "no error" here.
    EXPECT_FALSE(AccountRules::signUpPasswordError(QStringLiteral("1234 67890")));
    EXPECT_TRUE(AccountRules::signUpPasswordError(QStringLiteral(" 123456789 ")))
        << "outer blanks are trimmed before sending, so they cannot make up the length";
}

// Sign-in touches two process-wide settings, the device check and the signed-in user. Both are put
// back after each test so that no test depends on the one before it.
class SignInFlowTest : public AccountFixture
{
protected:
    void TearDown() override
    {
        // A scripted gate left in place would go on answering in the following tests.
        AuthUtil::resetAuthenticator();
        PasswordAuthenticator::setSignedInUser(std::nullopt); // a sign-in of the test opened a session
        AccountFixture::TearDown();
    }
};

// Follows one attempt from typed text to stored keys. Trimming has to happen before both uses,
// since the backend compares the password and the store keeps it for the next start.
TEST_F(SignInFlowTest, VerifiedSignInStoresTrimmedCredentialsForTheSelectedProfile)
{
    // With a named profile selected, the keys get its name as a prefix: "email" becomes
    // "work.email". The default profile uses the bare key, which is why the test can check that it
    // stayed empty.
    TestAsync::await(KeyStorage(store).addProfile(QStringLiteral("work")));
    TestAsync::await(KeyStorage(store).selectProfile(LocalUserProfile(QStringLiteral("work"))));
    auto flow = SignInFlow::create(services());
    const SignInOutcome outcome =
        TestAsync::await(flow->attempt(QStringLiteral(" ann@example.org "), QStringLiteral(" secret-pass-1 ")));
    // ASSERT stops the test here, because the lines below dereference the state. The streamed
    // error text tells why an attempt failed.
    ASSERT_EQ(outcome.result, SignIn::signedIn) << outcome.error.toStdString();
    ASSERT_TRUE(outcome.state);
    EXPECT_EQ(outcome.state->user.email, QStringLiteral("ann@example.org"));
    EXPECT_EQ(storedValue(QStringLiteral("work.email")), QStringLiteral("ann@example.org"));
    EXPECT_EQ(storedValue(QStringLiteral("work.password")), QStringLiteral("secret-pass-1"));
    EXPECT_TRUE(storedValue(QStringLiteral("email")).isEmpty()) << "the default profile is left alone";
    EXPECT_FALSE(backend.server().requestsTo("POST", QStringLiteral("/login")).isEmpty());
}

// An unverified address is not a failure: the caller gets a usable state to go on to the e-mail
// check with. Only the storing is left out, so nothing is remembered for a later start.
TEST_F(SignInFlowTest, UnverifiedAddressBuildsTheStateButStoresNothing)
{
    // Has to be set before the attempt, which learns the flag from the backend's account status.
    backend.accounts[QStringLiteral("ann@example.org")].emailVerified = false;
    auto flow = SignInFlow::create(services());
    const SignInOutcome outcome =
        TestAsync::await(flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1")));
    EXPECT_EQ(outcome.result, SignIn::notVerified);
    EXPECT_TRUE(outcome.state);
    EXPECT_FALSE(flow->busy());
    EXPECT_TRUE(storedValue(QStringLiteral("email")).isEmpty());
}

// The rows fail at different stages, from the login itself to the requests around it. Wherever the
// attempt breaks off, the caller must see the same end: failed, not busy, no state and nothing
// stored.
TEST_F(SignInFlowTest, EveryFailureEndsFailedAndFreesTheForm)
{
    struct Case
    {
        const char *name;
        // Called after the account exists and before the flow is created, so a row may change the
        // backend's data, its answers or the client options.
        std::function<void(FakeBackend &, BackendOptions &)> arrange;
    };
    const Case cases[] = {
        {"refused credentials (401)", [](FakeBackend &b, BackendOptions &) {
             // The attempt still sends "secret-pass-1", which no longer matches the account.
             b.accounts[QStringLiteral("ann@example.org")].password = QStringLiteral("other");
         }},
        {"server error (500)", [](FakeBackend &b, BackendOptions &) {
             b.server().on("POST", QStringLiteral("/login"), FakeResponse::json(Json{{"status", 500}}, 500));
         }},
        {"time-out", [](FakeBackend &b, BackendOptions &o) {
             // The server keeps silent, so only the client's own limits can end the request. They
             // are cut down in the next line to keep the test quick.
             b.server().on("POST", QStringLiteral("/login"), FakeResponse::noAnswer());
             o.timeouts = HttpTimeouts{200, 200, 200};
         }},
        {"status without emailVerified", [](FakeBackend &b, BackendOptions &) {
             // The request itself succeeds but the field is missing. That has to count as a
             // failure and must not be read as "not verified", which would hand out a state.
             b.server().on("GET", b.accountStatusPath(), FakeResponse::json(Json{{"email", "ann@example.org"}}));
         }},
        {"failing exchange list", [](FakeBackend &b, BackendOptions &) {
             // The credentials are right and the login route is untouched here. The attempt must
             // still fail as a whole when the exchanges cannot be read.
             b.server().on("GET", QStringLiteral("/api/exchange*"), FakeResponse::json(Json{{"status", 500}}, 500));
         }},
    };
    for (const Case &c : cases) {
        // A backend of its own for each row, because an answer set with on() would otherwise carry
        // over into the rows after it.
        FakeBackend fresh;
        fresh.accounts.clear();
        fresh.addAccount(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1"));
        // The address is redirected before arrange() runs and the flow is created after it, so the
        // flow sees both changes.
        ScreenServices s = services();
        s.backendOptions.baseUrl = fresh.baseUrl();
        c.arrange(fresh, s.backendOptions);
        auto flow = SignInFlow::create(s);
        const SignInOutcome outcome =
            TestAsync::await(flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1")));
        EXPECT_EQ(outcome.result, SignIn::failed) << c.name;
        EXPECT_FALSE(flow->busy()) << c.name;
        EXPECT_FALSE(outcome.state) << c.name;
        // All rows share the fixture's store, so credentials written by one row would also show up
        // in the ones after it.
        EXPECT_TRUE(storedValue(QStringLiteral("email")).isEmpty()) << c.name;
    }
}

// Three blanks pass validateLogin() but are empty after trimming. The attempt has to catch this
// itself and answer incomplete before the first request.
TEST_F(SignInFlowTest, BlankFieldsSendNothing)
{
    auto flow = SignInFlow::create(services());
    const SignInOutcome outcome = TestAsync::await(flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("   ")));
    EXPECT_EQ(outcome.result, SignIn::incomplete);
    EXPECT_EQ(backend.server().requestCount(), 0);
}

// The busy flag is what keeps a double press from signing in twice. The losing call gets its own
// result, ignored, so its caller can tell it from a failure and show nothing.
TEST_F(SignInFlowTest, ASecondAttemptWhileOneRunsStartsNothing)
{
    auto flow = SignInFlow::create(services());
    // The task starts running when it is called and stops at its first wait. The flow is therefore
    // busy already, although nothing has been awaited yet.
    QCoro::Task<SignInOutcome> first = flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1"));
    EXPECT_TRUE(flow->busy());
    const SignInOutcome second =
        TestAsync::await(flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1")));
    EXPECT_EQ(second.result, SignIn::ignored);
    // The refused second call must not disturb the first one. The task can only be moved, not
    // copied, hence std::move.
    EXPECT_EQ(TestAsync::await(std::move(first)).result, SignIn::signedIn);
    EXPECT_EQ(backend.server().requestsTo("POST", QStringLiteral("/login")).size(), 2)
        << "one attempt: the client's own background login and the attempt's login";
}

// An automatic attempt gives the user a second chance at the device check: ask, wait, ask again,
// then give up. No request may go out before the check has said yes.
TEST_F(SignInFlowTest, AutomaticAttemptAsksTheGateTwiceAWaitApart)
{
    // Exactly two refusals: a third question would find the script exhausted and get a yes, and
    // the result would no longer be gateRefused.
    auto gate = std::make_shared<ScriptedAuthenticator>(QList<bool>{false, false});
    AuthUtil::setAuthenticator(gate);
    auto flow = SignInFlow::create(services());
    // Must come before attempt(), since a flow without this mark does not ask the gate at all.
    flow->setAutomatic();
    QCoro::Task<SignInOutcome> attempt = flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1"));
    EXPECT_EQ(gate->asked, 1);
    // The fixture's delay records the requested time and holds the flow until release(), so the
    // retry is tested without really waiting. A single entry also shows that only one pause was
    // asked for.
    ASSERT_EQ(delay->durations(), std::vector<std::chrono::milliseconds>{SignInFlow::kGateRetryDelay});
    delay->release();
    EXPECT_EQ(TestAsync::await(std::move(attempt)).result, SignIn::gateRefused);
    EXPECT_EQ(gate->asked, 2);
    // A refusal must free the flow, or the form attempt further down would be ignored.
    EXPECT_FALSE(flow->busy());
    EXPECT_EQ(backend.server().requestCount(), 0);

    // The same screen's form attempt is gated too, and a yes lets it through.
    auto yes = std::make_shared<ScriptedAuthenticator>(QList<bool>{true});
    // Replaces the refusing gate while the flow stays the same. The automatic mark is still set on
    // it, so this attempt is asked too, and one yes is enough.
    AuthUtil::setAuthenticator(yes);
    EXPECT_EQ(TestAsync::await(flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1"))).result,
              SignIn::signedIn);
    EXPECT_EQ(yes->asked, 1);
}

// The counterpart to the automatic case: without setAutomatic() the user has just typed the
// password, and the device check is skipped. The gate is scripted to refuse, so asking it would
// show in the counter.
TEST_F(SignInFlowTest, FormAttemptWithoutAnAutomaticOneIsNotGated)
{
    auto gate = std::make_shared<ScriptedAuthenticator>(QList<bool>{false});
    AuthUtil::setAuthenticator(gate);
    auto flow = SignInFlow::create(services());
    EXPECT_EQ(TestAsync::await(flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1"))).result,
              SignIn::signedIn);
    EXPECT_EQ(gate->asked, 0);
}

// With no profile selected the credentials come from the default one, and the returned profile is
// empty rather than a profile with some default name.
TEST_F(SignInFlowTest, ReadsTheSelectedProfilesCredentials)
{
    TestAsync::await(KeyStorage(store).writeUser(user()));
    auto flow = SignInFlow::create(services());
    const StoredSignIn stored = TestAsync::await(flow->readStored());
    EXPECT_FALSE(stored.profile);
    EXPECT_EQ(stored.user.email, QStringLiteral("ann@example.org"));
    EXPECT_EQ(stored.user.password, QStringLiteral("secret-pass-1"));
}

// A desktop without a running Secret Service: the store throws on every call, including the key lookup
// of the real connectors while the exchange is chosen. The sign-in still succeeds on Kraken; only
// remembering it fails, and the outcome says so.
TEST_F(SignInFlowTest, WithoutAKeyringTheSignInSucceedsOnKrakenAndSaysItIsNotRemembered)
{
    // Kept under its concrete type so that the read counter can be checked after the attempt.
    auto unreachable = std::make_shared<UnreachableSecureStore>();
    // The default store is shared by the whole process, so the old one is remembered and put back
    // below.
    const std::shared_ptr<SecureStore> previous = SecureStore::defaultStore();
    SecureStore::setDefaultStore(unreachable);
    AddressOverrides real;
    real.backendUrl = backend.baseUrl();
    // Real connectors are used here, so every supported exchange is pointed at the fake backend. A
    // host left out of this map would keep its normal address.
    for (const QString &name : ConnectorRegistry::supportedNames())
        real.exchangeHosts.insert(name, backend.baseUrl());
    ConnectorRegistry::setShared(real.connectorRegistry());
    ScreenServices withoutKeyring = services();
    // The flow's own key storage is handed over separately from the default store, so both have to
    // be replaced for the keyring to be missing everywhere.
    withoutKeyring.keyStorage = KeyStorage(unreachable);

    // Has to exist before the attempt, because the warning is logged while it runs.
    DebugLog::Capture log;
    auto flow = SignInFlow::create(withoutKeyring);
    const SignInOutcome outcome = TestAsync::await(flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1")));
    // Put back before the first ASSERT: a failing ASSERT leaves the test at once and would pass
    // the throwing store on to later tests.
    SecureStore::setDefaultStore(previous);

    ASSERT_EQ(outcome.result, SignIn::signedIn) << outcome.error.toStdString();
    ASSERT_TRUE(outcome.state);
    EXPECT_EQ(outcome.state->exchangeAPI()->getExchangeName(), QStringLiteral("Kraken"));
    EXPECT_TRUE(outcome.keyringUnavailable);
    EXPECT_GT(unreachable->reads, 0) << "the key lookup asked the store";
    // Storing reads the store before it writes: the failed offer shows as the warning.
    EXPECT_TRUE(log.contains(QStringLiteral("Warning: the credentials were not stored"))) << "the credentials were offered to the store";
}

// The counterpart to the missing keyring: with a working store the flag must stay off, or users
// would be warned for no reason.
TEST_F(SignInFlowTest, StoredCredentialsAreRememberedWithoutAWarning)
{
    auto flow = SignInFlow::create(services());
    const SignInOutcome outcome = TestAsync::await(flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1")));
    ASSERT_EQ(outcome.result, SignIn::signedIn);
    EXPECT_FALSE(outcome.keyringUnavailable);
}

// Both roads into a session hand the gate the account to check against, stored or not.
TEST_F(SignInFlowTest, TheGateGuardsTheSignedInUserOnEitherRoad)
{
    // A verified account is stored and an unverified one is not, yet both open a session. The
    // signed-in user therefore cannot depend on the storing step.
    for (const bool verified : {true, false}) {
        // Cleared in each round, otherwise the user left by the verified round would satisfy the
        // checks of the unverified one.
        PasswordAuthenticator::setSignedInUser(std::nullopt);
        backend.accounts[QStringLiteral("ann@example.org")].emailVerified = verified;
        auto flow = SignInFlow::create(services());
        const SignInOutcome outcome =
            TestAsync::await(flow->attempt(QStringLiteral("ann@example.org"), QStringLiteral("secret-pass-1")));
        ASSERT_TRUE(outcome.state) << verified;
        ASSERT_TRUE(PasswordAuthenticator::signedInUser()) << verified;
        EXPECT_EQ(PasswordAuthenticator::signedInUser()->password, QStringLiteral("secret-pass-1")) << verified;
    }
}

// Registration also opens a session, so the signed-in user is cleared after each test here as
// well.
class SignUpFlowTest : public AccountFixture
{
protected:
    void TearDown() override
    {
        PasswordAuthenticator::setSignedInUser(std::nullopt);
        AccountFixture::TearDown();
    }
};

// The backend accepted the account; the store then failed. The account exists, so the user must go on
// to the e-mail check (told that the sign-in is not remembered), not stay on a screen whose second press
// the backend refuses.
TEST_F(SignUpFlowTest, AcceptedRegistrationGoesOnWhenStoringTheCredentialsFails)
{
    // Only the flow's key storage is replaced, so the registration request succeeds and the
    // failure comes from storing alone.
    auto unreachable = std::make_shared<UnreachableSecureStore>();
    ScreenServices withoutKeyring = services();
    withoutKeyring.keyStorage = KeyStorage(unreachable);
    DebugLog::Capture log;
    auto flow = SignUpFlow::create(withoutKeyring);
    const SignUpOutcome outcome = TestAsync::await(
        flow->registerAccount(QStringLiteral("new@example.org"), QStringLiteral("long-enough-1"), true, true));
    ASSERT_EQ(outcome.result, SignUpOutcome::Result::registered) << outcome.error.toStdString();
    ASSERT_TRUE(outcome.state);
    EXPECT_TRUE(outcome.keyringUnavailable);
    EXPECT_TRUE(log.contains(QStringLiteral("Warning: the credentials of the new account were not stored")));
    EXPECT_TRUE(backend.accounts.contains(QStringLiteral("new@example.org")));
    ASSERT_TRUE(PasswordAuthenticator::signedInUser());
    EXPECT_EQ(PasswordAuthenticator::signedInUser()->email, QStringLiteral("new@example.org"));
}

// Both the backend and the store must get the trimmed values. If only one of them did, the
// remembered password would not match the account at the next start.
TEST_F(SignUpFlowTest, RegistersTrimmedAndStoresBeforeVerification)
{
    auto flow = SignUpFlow::create(services());
    const SignUpOutcome outcome = TestAsync::await(
        flow->registerAccount(QStringLiteral(" new@example.org "), QStringLiteral(" long-enough-1 "), true, true));
    ASSERT_EQ(outcome.result, SignUpOutcome::Result::registered) << outcome.error.toStdString();
    ASSERT_TRUE(backend.accounts.contains(QStringLiteral("new@example.org")));
    EXPECT_EQ(backend.accounts.value(QStringLiteral("new@example.org")).password, QStringLiteral("long-enough-1"));
    // Written although the new address has not been confirmed yet, unlike a sign-in with an
    // unverified address, which stores nothing.
    EXPECT_EQ(storedValue(QStringLiteral("email")), QStringLiteral("new@example.org"));
    EXPECT_EQ(storedValue(QStringLiteral("password")), QStringLiteral("long-enough-1"));
    ASSERT_TRUE(outcome.state);
    EXPECT_EQ(fake(outcome.state->exchangeAPI()).name(), QStringLiteral("kraken"));
}

// The fixture's backend already knows this address, so the registration is refused. The flow has
// to become free again so that the user can correct the address and retry.
TEST_F(SignUpFlowTest, RefusalFreesTheButtonWithoutMessageAndStoresNothing)
{
    auto flow = SignUpFlow::create(services());
    const SignUpOutcome outcome = TestAsync::await(
        flow->registerAccount(QStringLiteral("ann@example.org"), QStringLiteral("long-enough-1"), true, true));
    EXPECT_EQ(outcome.result, SignUpOutcome::Result::failed) << "409: the account exists";
    EXPECT_FALSE(flow->busy());
    EXPECT_TRUE(storedValue(QStringLiteral("email")).isEmpty());
}

// The flow checks the conditions itself and does not rely on a disabled button. It answers ignored
// rather than failed, since nothing was attempted.
TEST_F(SignUpFlowTest, NothingIsSentUnlessBothBoxesAndThePasswordPass)
{
    auto flow = SignUpFlow::create(services());
    // Each row breaks exactly one condition: the terms box, the privacy box, and a password of
    // five characters where ten are needed.
    const struct
    {
        bool terms, privacy;
        const char *password;
    } refused[] = {{false, true, "long-enough-1"}, {true, false, "long-enough-1"}, {true, true, "short"}};
    for (const auto &c : refused) {
        EXPECT_EQ(TestAsync::await(flow->registerAccount(QStringLiteral("x@example.org"), QString::fromUtf8(c.password),
                                                         c.terms, c.privacy))
                      .result,
                  SignUpOutcome::Result::ignored);
    }
    EXPECT_EQ(backend.server().requestCount(), 0);
}

// The first task is held without awaiting it, so the second call meets a busy flow. A second
// request would be refused by the backend because the account exists by then.
TEST_F(SignUpFlowTest, ASecondPressWhileRegisteringIsIgnored)
{
    auto flow = SignUpFlow::create(services());
    QCoro::Task<SignUpOutcome> first =
        flow->registerAccount(QStringLiteral("new@example.org"), QStringLiteral("long-enough-1"), true, true);
    EXPECT_EQ(TestAsync::await(flow->registerAccount(QStringLiteral("new@example.org"), QStringLiteral("long-enough-1"), true, true))
                  .result,
              SignUpOutcome::Result::ignored);
    EXPECT_EQ(TestAsync::await(std::move(first)).result, SignUpOutcome::Result::registered);
    EXPECT_EQ(backend.server().requestsTo("POST", QStringLiteral("/register")).size(), 1);
}

// Adds nothing to the fixture; it only gives these tests a suite name of their own.
class ResetPasswordFlowTest : public AccountFixture
{
};

// Success and failure leave the flow in opposite states. After a sent mail it stays busy for good,
// so a further press sends no second mail; after a failure it is free for another try.
TEST_F(ResetPasswordFlowTest, SentStaysBusyFailureFreesTheButton)
{
    auto flow = ResetPasswordFlow::create(services());
    EXPECT_EQ(TestAsync::await(flow->requestReset(QStringLiteral("ann@example.org"))).result,
              ResetPasswordOutcome::Result::sent);
    EXPECT_EQ(backend.accounts.value(QStringLiteral("ann@example.org")).passwordResets, 1);
    EXPECT_TRUE(flow->busy());
    EXPECT_EQ(TestAsync::await(flow->requestReset(QStringLiteral("ann@example.org"))).result,
              ResetPasswordOutcome::Result::ignored);
    // Still one, so the ignored call did not reach the backend.
    EXPECT_EQ(backend.accounts.value(QStringLiteral("ann@example.org")).passwordResets, 1);

    backend.server().on("POST", QStringLiteral("/reset-password"), FakeResponse::empty(500));
    // A new flow is needed, because the first one is still busy and would answer ignored before
    // sending anything.
    auto failing = ResetPasswordFlow::create(services());
    EXPECT_EQ(TestAsync::await(failing->requestReset(QStringLiteral("ann@example.org"))).result,
              ResetPasswordOutcome::Result::failed);
    EXPECT_FALSE(failing->busy());
}

class InboxCheckFlowTest : public AccountFixture
{
};

// Each check asks the backend anew and keeps no earlier answer. The same flow says notVerified,
// then verified, once the account has changed in between.
TEST_F(InboxCheckFlowTest, AnswersFromTheAccountState)
{
    auto state = makeState();
    // Changed after the state was built, so the answer has to come from the check's own request
    // and not from the state's creation.
    backend.accounts[QStringLiteral("ann@example.org")].emailVerified = false;
    auto flow = InboxCheckFlow::create(state);
    EXPECT_EQ(TestAsync::await(flow->check()).result, InboxCheckOutcome::Result::notVerified);
    EXPECT_FALSE(flow->busy());
    backend.accounts[QStringLiteral("ann@example.org")].emailVerified = true;
    EXPECT_EQ(TestAsync::await(flow->check()).result, InboxCheckOutcome::Result::verified);

    // A failed request must be told apart from an unverified address, and it must free the flow
    // for the next try.
    backend.server().on("GET", backend.accountStatusPath(), FakeResponse::empty(500));
    auto failing = InboxCheckFlow::create(state);
    EXPECT_EQ(TestAsync::await(failing->check()).result, InboxCheckOutcome::Result::failed);
    EXPECT_FALSE(failing->busy());
}

// A missing state is a permitted input. It counts as not verified rather than failed, and it is
// answered without a request.
TEST_F(InboxCheckFlowTest, WithoutAStateNothingIsAsked)
{
    auto flow = InboxCheckFlow::create(nullptr);
    EXPECT_EQ(TestAsync::await(flow->check()).result, InboxCheckOutcome::Result::notVerified);
    EXPECT_EQ(backend.server().requestCount(), 0);
}

} // namespace
