// The decisions of API-key management without a window: save, delete, the cloud copy, late answers
// for a tab the user has left, and the eye button's gate; against the fake backend, an in-memory
// secure store and connectors whose key test the test scripts.
#include "api_keys_fixture.h"
#include "core/app_constants.h"
#include "core/auth_util.h"
#include "storage/encryption_util.h"
#include "support/gated_secure_store.h"
#include "ui/keys/api_key_controller.h"
#include "ui/widgets/select_exchange_widget.h"
#include "ui/widgets/setup_not_completed_card.h"

#include <QComboBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace {

using Save = ApiKeyController::SaveResult;

// Reads pass, every write fails: a keyring that refuses to store.
class RefusingSecureStore : public SecureStore
{
public:
    explicit RefusingSecureStore(SecureEntries entries) : entries_(std::move(entries)) {}
    QCoro::Task<SecureEntries> readAll() override { co_return SecureEntries(entries_); }
    QCoro::Task<void> writeAll(SecureEntries) override
    {
        throw std::runtime_error("keyring locked");
        co_return;
    }

private:
    SecureEntries entries_;
};

class ScriptedAuthenticator : public LocalAuthenticator
{
public:
    explicit ScriptedAuthenticator(bool answer) : answer_(answer) {}
    QCoro::Task<bool> authenticate(const AppLocalizations *) override
    {
        ++asked;
        co_return answer_;
    }
    int asked = 0;

private:
    bool answer_;
};

class ApiKeyControllerTest : public ApiKeysFixture
{
protected:
    void TearDown() override
    {
        AuthUtil::resetAuthenticator();
        AppConstants::resetReviewAccounts();
        ApiKeysFixture::TearDown();
    }

    void selectProfile(const QString &name)
    {
        KeyStorage storage(store);
        TestAsync::await(storage.addProfile(name));
        TestAsync::await(storage.selectProfile(LocalUserProfile(name)));
    }

    bool apiKeySetupFlag()
    {
        AppPrefs prefs(prefsPath());
        TestAsync::await(prefs.init());
        return prefs.isApiKeySetup();
    }
};

TEST_F(ApiKeyControllerTest, SaveStoresTheTrimmedPairForTheSelectedProfileAndSelectsTheExchange)
{
    selectProfile(QStringLiteral("work"));
    fillSelection();
    script->accepted.insert(QStringLiteral("kkey;ssecret"));
    auto state = signedInState();
    const std::shared_ptr<IExchangeAPI> before = state->exchangeAPI();
    auto controller = ApiKeyController::create(state);
    controller->setBaseCurrencyId(2);

    const Save result = TestAsync::await(controller->save(QStringLiteral("  kkey \n"), QStringLiteral("\tssecret\r\n")));

    EXPECT_EQ(result, Save::saved);
    EXPECT_EQ(script->tested, QStringList{QStringLiteral("kraken:kkey:ssecret")});
    EXPECT_EQ(store->entries().value(QStringLiteral("work.kraken")), QStringLiteral("kkey;ssecret;Kraken"));
    // The default profile got nothing.
    EXPECT_FALSE(store->entries().contains(QStringLiteral("kkey")));
    EXPECT_TRUE(apiKeySetupFlag());
    ASSERT_TRUE(ExchangeSelectionState::shared().selectedExchange);
    EXPECT_EQ(ExchangeSelectionState::shared().selectedExchange->exchangeName, QStringLiteral("Kraken"));
    EXPECT_TRUE(ExchangeSelectionState::shared().exchangeList.at(0).keyAvailable);
    // A new session on a connector built once the pair was stored (it reads that pair).
    EXPECT_EQ(fake(state->exchangeAPI()).name(), QStringLiteral("kraken"));
    EXPECT_NE(state->exchangeAPI(), before);
    ASSERT_TRUE(state->session.exchange());
    EXPECT_EQ(state->session.exchange()->exchangeName, QStringLiteral("Kraken"));
    EXPECT_FALSE(controller->saving());
    // The base currency goes to the backend on its own.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return backend.exchangeSettings.contains(QStringLiteral("Kraken")); }));
    EXPECT_EQ(backend.exchangeSettings.value(QStringLiteral("Kraken")).at("baseCurrency").at("id"), 2);
}

TEST_F(ApiKeyControllerTest, RefusedKeyLeavesStorePrefsSelectionAndConnectorAsBefore)
{
    fillSelection();
    store = std::make_shared<MemorySecureStore>(SecureEntries{{QStringLiteral("old"), QStringLiteral("old;pair;Binance")}});
    auto state = signedInState();
    state->selectExchange(QStringLiteral("binance"));
    const std::shared_ptr<IExchangeAPI> before = state->exchangeAPI();
    auto controller = ApiKeyController::create(state);
    const SecureEntries entriesBefore = store->entries();

    EXPECT_EQ(TestAsync::await(controller->save(QStringLiteral("bad"), QStringLiteral("pair"))), Save::refused);

    EXPECT_EQ(script->tested, QStringList{QStringLiteral("kraken:bad:pair")});
    EXPECT_EQ(store->entries(), entriesBefore);
    EXPECT_FALSE(apiKeySetupFlag());
    EXPECT_EQ(ExchangeSelectionState::shared().selectedExchange->exchangeName, QStringLiteral("Binance"));
    // The selector still shows Binance, and so does the connector.
    EXPECT_EQ(state->exchangeAPI(), before);
    EXPECT_FALSE(controller->saving());
}

TEST_F(ApiKeyControllerTest, SecondSaveWhileTheTestRunsStartsNoSecondTest)
{
    script->hold = true;
    script->accepted.insert(QStringLiteral("k;s"));
    auto controller = ApiKeyController::create(signedInState());

    QCoro::Task<Save> first = controller->save(QStringLiteral("k"), QStringLiteral("s"));
    EXPECT_TRUE(controller->saving());
    EXPECT_EQ(TestAsync::await(controller->save(QStringLiteral("k"), QStringLiteral("s"))), Save::ignored);
    EXPECT_EQ(script->tested.size(), 1);

    script->release();
    EXPECT_EQ(TestAsync::await(std::move(first)), Save::saved);
    EXPECT_EQ(script->tested.size(), 1);
}

TEST_F(ApiKeyControllerTest, StoreFailureAfterAcceptedTestStoresNothingElse)
{
    fillSelection();
    auto refusing = std::make_shared<RefusingSecureStore>(SecureEntries{});
    script->accepted.insert(QStringLiteral("k;s"));
    BackendOptions backendOptions;
    backendOptions.baseUrl = backend.baseUrl();
    MainStateOptions o = options();
    o.keyStorage = KeyStorage(refusing);
    auto connector = std::make_shared<KeyTestingConnector>(QStringLiteral("binance"), user(), world, script);
    auto state = std::make_shared<MainState>(connector, BackendAPI::create(user(), backendOptions), user(), o);
    auto controller = ApiKeyController::create(state);

    EXPECT_EQ(TestAsync::await(controller->save(QStringLiteral("k"), QStringLiteral("s"))), Save::storeFailed);
    EXPECT_FALSE(apiKeySetupFlag());
    EXPECT_EQ(ExchangeSelectionState::shared().selectedExchange->exchangeName, QStringLiteral("Binance"));
    EXPECT_EQ(state->exchangeAPI(), connector);
    EXPECT_FALSE(controller->saving());
}

TEST_F(ApiKeyControllerTest, DeleteRemovesExactlyTheSelectedProfilesEntry)
{
    store = std::make_shared<MemorySecureStore>(SecureEntries{
        {QStringLiteral("dk"), QStringLiteral("dk;ds;Kraken")},
        {QStringLiteral("work.kraken"), QStringLiteral("wk;ws;Kraken")},
        {QStringLiteral("work.binance"), QStringLiteral("wb;wbs;Binance")},
        {QStringLiteral("home.kraken"), QStringLiteral("hk;hs;Kraken")},
    });
    selectProfile(QStringLiteral("work"));
    const SecureEntries before = store->entries();
    auto controller = ApiKeyController::create(signedInState());

    TestAsync::await(controller->deletePair());

    SecureEntries expected = before;
    expected.remove(QStringLiteral("work.kraken"));
    EXPECT_EQ(store->entries(), expected);
}

// The first key pair of an account: the set-up reminder and the app bar's selector, built while no key
// existed, show the new state as soon as the pair is saved, and the selector again after a delete.
TEST_F(ApiKeyControllerTest, SavingOrDeletingAPairUpdatesTheReminderAndTheSelectorAtOnce)
{
    auto state = signedInState();
    SetupNotCompletedCard reminder(state, ScreenServices{});
    int exchangeUpdates = 0;
    SelectExchangeWidget selector(state, [&] { ++exchangeUpdates; });
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !backend.server().requestsTo("GET", QStringLiteral("/api/exchange")).isEmpty(); }));
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_EQ(selector.comboBox()->count(), 0);
    EXPECT_FALSE(reminder.card()->isHidden());

    script->accepted.insert(QStringLiteral("k;s"));
    world->keysStored.insert(QStringLiteral("kraken"));
    auto controller = ApiKeyController::create(state);
    ASSERT_EQ(TestAsync::await(controller->save(QStringLiteral("k"), QStringLiteral("s"))), Save::saved);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return selector.comboBox()->count() == 1; }));
    EXPECT_EQ(selector.comboBox()->currentIndex(), 0);
    EXPECT_TRUE(reminder.card()->isHidden());
    EXPECT_EQ(exchangeUpdates, 1) << "the page learns that an exchange is selected now";

    world->keysStored.remove(QStringLiteral("kraken"));
    TestAsync::await(controller->deletePair());
    EXPECT_TRUE(TestAsync::spinUntil([&] { return selector.comboBox()->count() == 0; }));
}

TEST_F(ApiKeyControllerTest, DeleteReportsAStoreThatRefuses)
{
    auto refusing = std::make_shared<RefusingSecureStore>(SecureEntries{{QStringLiteral("dk"), QStringLiteral("dk;ds;Kraken")}});
    BackendOptions backendOptions;
    backendOptions.baseUrl = backend.baseUrl();
    MainStateOptions o = options();
    o.keyStorage = KeyStorage(refusing);
    auto state = std::make_shared<MainState>(std::make_shared<KeyTestingConnector>(QStringLiteral("kraken"), user(), world, script),
                                             BackendAPI::create(user(), backendOptions), user(), o);
    auto controller = ApiKeyController::create(state);

    EXPECT_THROW(TestAsync::await(controller->deletePair()), std::exception);
}

TEST_F(ApiKeyControllerTest, CloudCopyReadsUnderTheSamePasswordOnlyAndNeverAsksForAnotherTab)
{
    auto uploader = client();
    struct Case
    {
        const char *name;
        QString encryptedUnder;
        bool found;
    };
    const Case cases[] = {
        {"same password", QStringLiteral("secret-pass-1"), true},
        {"password changed since", QStringLiteral("an-older-password"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestAsync::await(uploader->saveApiKeyToCloud(c.encryptedUnder,
                                                     ApiKeyPair(QStringLiteral(" ck"), QStringLiteral("cs\n"), QStringLiteral("Kraken"))));
        auto controller = ApiKeyController::create(signedInState());
        const std::optional<ApiKeyPair> copy = TestAsync::await(controller->loadCloudCopy());
        ASSERT_EQ(copy.has_value(), c.found);
        if (c.found) {
            EXPECT_EQ(copy->apiKey, QStringLiteral(" ck"));
            EXPECT_EQ(copy->apiSecret, QStringLiteral("cs\n"));
        }
    }
    // No copy at all: silent as well.
    backend.secureStore.clear();
    auto controller = ApiKeyController::create(signedInState());
    EXPECT_FALSE(TestAsync::await(controller->loadCloudCopy()));
}

TEST_F(ApiKeyControllerTest, AnswersForATabTheUserLeftAreDropped)
{
    TestAsync::await(client()->saveApiKeyToCloud(QStringLiteral("secret-pass-1"),
                                                 ApiKeyPair(QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("Kraken"))));
    backend.exchangeSettings[QStringLiteral("Kraken")] =
        Json{{"id", 9}, {"baseCurrency", backend.fiatCurrencies.value(QStringLiteral("Kraken")).at(1)}};
    auto gated = std::make_shared<GatedSecureStore>(SecureEntries{{QStringLiteral("sk"), QStringLiteral("sk;ss;Kraken")}});
    store = std::make_shared<MemorySecureStore>();
    MainStateOptions o = options();
    o.keyStorage = KeyStorage(gated);
    BackendOptions backendOptions;
    backendOptions.baseUrl = backend.baseUrl();
    auto state = std::make_shared<MainState>(std::make_shared<KeyTestingConnector>(QStringLiteral("kraken"), user(), world, script),
                                             BackendAPI::create(user(), backendOptions), user(), o);
    auto controller = ApiKeyController::create(state);
    ASSERT_TRUE(TestAsync::await(controller->loadExchanges()));

    QCoro::Task<std::optional<ApiKeyPair>> stored = controller->loadOpeningPair();
    QCoro::Task<std::optional<ApiKeyPair>> cloud = controller->loadCloudCopy();
    QCoro::Task<bool> setting = controller->loadExchangeSettings();
    ASSERT_TRUE(controller->selectTab(2)); // Binance
    gated->open();

    EXPECT_FALSE(TestAsync::await(std::move(stored)));
    EXPECT_FALSE(TestAsync::await(std::move(cloud)));
    EXPECT_FALSE(TestAsync::await(std::move(setting)));
    EXPECT_EQ(controller->currentExchange(), QStringLiteral("Binance"));
    EXPECT_FALSE(controller->baseCurrencyId());
    EXPECT_FALSE(controller->keySet());

    // The same loads for the tab that is shown do arrive.
    controller->selectTab(0);
    EXPECT_EQ(TestAsync::await(controller->loadStoredPair())->apiKey, QStringLiteral("sk"));
    EXPECT_EQ(TestAsync::await(controller->loadCloudCopy())->apiKey, QStringLiteral("a"));
    EXPECT_TRUE(TestAsync::await(controller->loadExchangeSettings()));
    EXPECT_EQ(controller->baseCurrencyId(), 2);
}

TEST_F(ApiKeyControllerTest, OpeningMarksTheKeySetOnlyForACompleteKrakenPair)
{
    struct Case
    {
        const char *name;
        SecureEntries entries;
        bool keySet;
    };
    const Case cases[] = {
        {"complete", {{QStringLiteral("kk"), QStringLiteral("kk;ks;Kraken")}}, true},
        {"key only", {{QStringLiteral("kk"), QStringLiteral("kk;;Kraken")}}, false},
        {"another exchange's pair", {{QStringLiteral("bk"), QStringLiteral("bk;bs;Binance")}}, false},
        {"nothing", {}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store = std::make_shared<MemorySecureStore>(c.entries);
        auto controller = ApiKeyController::create(signedInState());
        ASSERT_TRUE(TestAsync::await(controller->loadOpeningPair()));
        EXPECT_EQ(controller->keySet(), c.keySet);
    }
}

TEST_F(ApiKeyControllerTest, TabsCarryEachExchangesKeyCheckAndSwitchTheForm)
{
    world->keysStored = {QStringLiteral("binance")};
    auto controller = ApiKeyController::create(signedInState());
    ASSERT_EQ(controller->exchanges().size(), 1);
    EXPECT_FALSE(controller->currentModel()); // the placeholder: the form is loading

    ASSERT_TRUE(TestAsync::await(controller->loadExchanges()));
    ASSERT_EQ(controller->exchanges().size(), 6);
    EXPECT_EQ(controller->currentModel()->exchangeName, QStringLiteral("Kraken"));
    QStringList withKey;
    for (const ExchangeModel &model : controller->exchanges()) {
        if (model.hasApiKey)
            withKey.append(*model.exchangeName);
    }
    EXPECT_EQ(withKey, QStringList{QStringLiteral("Binance")});

    controller->setBaseCurrencyId(1);
    ASSERT_TRUE(controller->selectTab(2));
    EXPECT_EQ(controller->currentExchange(), QStringLiteral("Binance"));
    EXPECT_TRUE(controller->keySet());
    EXPECT_FALSE(controller->baseCurrencyId());
    EXPECT_FALSE(controller->selectTab(6));
    EXPECT_EQ(controller->currentExchange(), QStringLiteral("Binance"));
}

TEST_F(ApiKeyControllerTest, ReviewCredentialsOnlyForReviewAccounts)
{
    backend.testerCredentials = Json{{"apiKey", "rk"}, {"apiSecret", "rs"}};
    auto controller = ApiKeyController::create(signedInState());
    EXPECT_FALSE(TestAsync::await(controller->loadTesterCredentials()));
    EXPECT_TRUE(backend.server().requestsTo("GET", QStringLiteral("/api/tester")).isEmpty());

    AppConstants::setReviewAccounts({user().email});
    const std::optional<ApiKeyPair> pair = TestAsync::await(controller->loadTesterCredentials());
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->apiKey, QStringLiteral("rk"));
    EXPECT_EQ(pair->apiSecret, QStringLiteral("rs"));
}

TEST_F(ApiKeyControllerTest, ShowingTheSecretNeedsTheLocalAuthenticationHidingNever)
{
    struct Case
    {
        const char *name;
        bool hidden;
        bool admits;
        bool mayToggle;
        int asked;
    };
    const Case cases[] = {
        {"show, admitted", true, true, true, 1},
        {"show, refused", true, false, false, 1},
        {"hide, would refuse", false, false, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto gate = std::make_shared<ScriptedAuthenticator>(c.admits);
        AuthUtil::setAuthenticator(gate);
        EXPECT_EQ(TestAsync::await(ApiKeyController::mayToggleSecret(c.hidden, nullptr)), c.mayToggle);
        EXPECT_EQ(gate->asked, c.asked);
    }
}

} // namespace
