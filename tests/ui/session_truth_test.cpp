// One session, one truth, told as the user meets it: the real sign-in, main window, profile, key and
// trading screens over the fake backend and connectors that read their key pairs from the in-memory
// secure store. Each story asserts what the user reads (the selector, the set-up card, the figures)
// and what the fakes received (which exchange got the order or the balance request).
#include "account_fixture.h"

#include "core/exceptions.h"
#include "core/integration_key.h"
#include "l10n/app_localizations.h"
#include "model/filter_item.h"
#include "storage/local_auth.h"
#include "ui/account/login.h"
#include "ui/cards/asset_card.h"
#include "ui/cards/asset_card_grid.h"
#include "ui/funds/withdraw.h"
#include "ui/keys/manage_api_keys.h"
#include "ui/portfolio/meine_assets.h"
#include "ui/profile/manage_profiles_page.h"
#include "ui/profile/profile.h"
#include "ui/profile/profile_list.h"
#include "ui/shell/bottom_bar_screen.h"
#include "ui/trading/anzahl_text_field.h"
#include "ui/trading/sell_crypto.h"
#include "ui/trading/verify_balance_warning_widget.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/select_currency_widget.h"
#include "ui/widgets/select_exchange_widget.h"
#include "ui/widgets/setup_not_completed_card.h"
#include "ui/widgets/snack_bar.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// What the exchanges hold and what they were sent, shared by every connector the registry builds.
struct Books
{
    // Entries are added in the order the calls arrive. "test" and "balance" are written before the
    // call is answered, so a waiting or failing call already shows; "sell" is written only after
    // the key check, so a refused sale leaves no entry.
    QStringList journal;                 // "sell kraken SOL 0.5", "test binance kk"
    // An exchange with no entry here reads as an empty map, which is a successful answer of
    // "nothing held". A reading that fails is expressed through failingBalance instead.
    QMap<QString, AmountMap> free;       // lower-case exchange -> free amounts
    // The presence of the entry decides: without one the extended reading throws
    // UnimplementedOperationException, with an empty map in it the reading succeeds and answers
    // nothing.
    QMap<QString, BalanceMap> extended;  // lower-case exchange -> extended map (none: not provided)
    QSet<QString> failingBalance;        // lower-case exchanges whose balance reading fails
    // Starts empty, so every key test is refused until a test inserts its pair.
    QSet<QString> accepted;              // "key;secret" pairs the exchanges accept
    std::shared_ptr<ManualDelay> testGate; // when set, key tests wait for a release
    std::shared_ptr<ManualDelay> extendedGate; // when set, extended readings wait for a release
};

// A connector that knows its key pair only from the secure store, as the real ones do: a deleted pair
// is gone for it, and it places no order without one.
class StoreConnector : public FakeConnector
{
public:
    // The connector keeps the books and the storage beside what the base class takes. Two
    // connectors of the same exchange, say before and after a switch, therefore write to one
    // journal and read one store.
    StoreConnector(QString name, User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<Books> books,
                   KeyStorage storage)
        : FakeConnector(std::move(name), std::move(user), std::move(world)), books_(std::move(books)),
          storage_(std::move(storage))
    {
    }

    // The form used as key into the books and as word in the journal: "KuCoin" becomes "kucoin".
    // The secure store is asked with name() in its original spelling.
    QString lower() const { return name().toLower(); }

    QCoro::Task<bool> isApiKeySetup() override
    {
        // Held in the coroutine frame, this keeps the connector alive across the co_await even if
        // the session drops it meanwhile. It requires that the connector is owned by a shared_ptr,
        // which the registry below ensures with make_shared.
        auto self = shared_from_this();
        // The store is asked on each call and the answer is not cached, so a pair saved or deleted
        // between two calls counts from the next one on.
        const ApiKeyPair pair = co_await storage_.getExchange(name());
        co_return pair.isSetup();
    }
    QCoro::Task<bool> testApiKey(QString key, QString secret) override
    {
        auto self = shared_from_this();
        auto books = books_;
        // Written before the gate, so a test can see that the key test has started while its
        // answer is still held back.
        books->journal.append(QStringLiteral("test ") + lower() + QLatin1Char(' ') + key);
        if (books->testGate) {
            QCoro::Task<void> wait = ManualDelay::source(books->testGate)(std::chrono::milliseconds(7));
            co_await std::move(wait);
        }
        // The two parts are compared as one string: "bin-key" and "bin-secret" match the entry
        // "bin-key;bin-secret". The candidate pair comes in as arguments and is not stored here,
        // so testing it leaves the stored pair untouched.
        co_return books->accepted.contains(key + QLatin1Char(';') + secret);
    }
    QCoro::Task<AmountMap> getAccountBalanceMap() override
    {
        auto self = shared_from_this();
        // The entry comes before the failure check, so a reading that throws is counted as well.
        // The refresh test relies on this when it waits for one more "balance kraken" in its
        // failing case.
        books_->journal.append(QStringLiteral("balance ") + lower());
        if (books_->failingBalance.contains(lower()))
            throw std::runtime_error("balance not readable");
        co_return AmountMap(books_->free.value(lower()));
    }
    QCoro::Task<BalanceMap> getAccountBalanceMapExtended() override
    {
        auto self = shared_from_this();
        auto books = books_;
        // This check precedes the gate: an exchange without an extended map fails at once, even
        // while readings of the others are being held back.
        if (!books->extended.contains(lower()))
            throw UnimplementedOperationException(QStringLiteral("getAccountBalanceMapExtended"));
        if (books->extendedGate) {
            QCoro::Task<void> wait = ManualDelay::source(books->extendedGate)(std::chrono::milliseconds(9));
            co_await std::move(wait);
        }
        // The map is looked up after the gate opens, so the answer carries what the books hold at
        // the release and not what they held at the call.
        co_return BalanceMap(books->extended.value(lower()));
    }
    QCoro::Task<QList<WithdrawalAddress>> getWithdrawalAddresses() override
    {
        // The same single address for every exchange, independent of the books. Nothing is awaited
        // here, so the connector need not be kept alive by a local.
        co_return QList<WithdrawalAddress>{
            WithdrawalAddress(QStringLiteral("DE89370400440532013000"), true, QStringLiteral("EUR"), QStringLiteral("My Bank"))};
    }
    QCoro::Task<HttpResponse> sell(Order order, QString amount) override
    {
        auto self = shared_from_this();
        auto books = books_;
        // The pair is read at the moment of the sale. A deleted pair ends in KeyNotSetException
        // before the journal is touched, which lets the tests take the journal's sales as the
        // orders an exchange really accepted.
        const ApiKeyPair pair = co_await storage_.getExchange(name());
        if (!pair.isSetup())
            throw KeyNotSetException(name());
        books->journal.append(QStringLiteral("sell ") + lower() + QLatin1Char(' ') + order.asset + QLatin1Char(' ') + amount);
        HttpResponse response;
        response.status = 200;
        response.body = "{}";
        co_return response;
    }

    // The six exchanges under the names the backend lists them by.
    static ConnectorRegistry registry(std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<Books> books,
                                      KeyStorage storage)
    {
        // Tests that click a tab by its exact name, such as "Binance", depend on this spelling;
        // comparisons elsewhere lower the case first.
        const QStringList names{QStringLiteral("Kraken"), QStringLiteral("KuCoin"), QStringLiteral("Binance"),
                                QStringLiteral("BingX"),  QStringLiteral("Bitrue"), QStringLiteral("Coinbase")};
        ConnectorRegistry registry;
        for (const QString &name : names) {
            // The factory captures by value because it outlives this function. The copied
            // shared_ptrs still point to one world and one Books, so each connector built later
            // reports to the same place; only the user differs from call to call.
            registry.add(name, [name, world, books, storage](const User &user) -> std::shared_ptr<IExchangeAPI> {
                return std::make_shared<StoreConnector>(name, user, world, books, storage);
            });
        }
        return registry;
    }

private:
    std::shared_ptr<Books> books_;
    KeyStorage storage_;
};

// Closed dialogs can linger among the top-level widgets until they are deleted, so only a visible
// one counts. Answers null when none is open.
QDialog *openDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

// Presses the named button of the next dialog once it is open.
void pressInNextDialog(const QString &button)
{
    // Call this before the click that opens the dialog: a modal dialog may keep that click from
    // returning, and the press then has to come from the event loop. It runs once, and does
    // nothing if there is no visible dialog or no such button.
    QTimer::singleShot(0, [button] {
        if (QDialog *dialog = openDialog())
            if (auto *b = dialog->findChild<QPushButton *>(button))
                b->click();
    });
}

// Joins the two ends of each story: keys saved through storeKey() and the connectors of the shared
// registry use the same secure store, and both the connectors and the assertions use the same
// books.
class SessionTruthTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        // The base is set up first and torn down last, so what is changed here lies on top of its
        // preparation and is undone before it.
        AccountFixture::SetUp();
        ShellPages::resetFactory(); // the real pages: their selectors and cards are the story
        // Only the address is kept, for TearDown to put the texts back. The stories compare
        // English wording such as "Unfunded by 1.5 SOL", so the language must not depend on the
        // machine.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        // Static settings of the snack bar, replaced because the stories read
        // TopSnackBar::current() after an action. TearDown resets them for the tests that follow.
        TopSnackBar::setDurations({0, 600000, 0});
        // The registry is shared by the whole process, so it has to be in place before the first
        // sign-in builds a connector.
        ConnectorRegistry::setShared(StoreConnector::registry(world, books, KeyStorage(store)));
        stack.resize(1200, 800);
        // A Qt widget counts as visible only when its ancestors are shown too. Without this the
        // isVisible() checks on cards and focusable widgets would pass for the wrong reason.
        stack.show();
    }
    void TearDown() override
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *dialog = qobject_cast<QDialog *>(w))
                dialog->close();
        // A blank page replaces the pages of the test, then their deferred deletions are carried
        // out by hand, since no event loop runs here to do it. The pages are thus destroyed before
        // the base class tears down its part.
        navigator->reset(new QLabel);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The signed-in user is static and would otherwise carry over into the next test.
        PasswordAuthenticator::setSignedInUser(std::nullopt);
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }

    KeyStorage storage() { return KeyStorage(store); }
    // Saves a pair derived from the name: "Kraken" gets "kraken-key" and "kraken-secret". It lands
    // in the profile selected at the time of the call, so the order of storeKey() and
    // selectProfile() matters.
    void storeKey(const QString &exchange)
    {
        TestAsync::await(storage().saveApiKey(exchange, exchange.toLower() + QStringLiteral("-key"),
                                              exchange.toLower() + QStringLiteral("-secret")));
    }

    // The sign-in form as the application opens it, filled and sent; answers the main window.
    BottomBarScreen *signIn()
    {
        // After a sign-out or an opened profile the navigator already shows a sign-in form. That
        // form is used as it stands, so the second sign-in goes through the one the application
        // itself put there.
        if (!qobject_cast<Login *>(navigator->current()))
            navigator->reset(new Login(services()));
        auto *login = qobject_cast<Login *>(navigator->current());
        EXPECT_TRUE(TestAsync::spinUntil([&] { return login->formShown(); }));
        login->emailField()->setText(QStringLiteral("ann@example.org"));
        login->passwordField()->setText(QStringLiteral("secret-pass-1"));
        QTest::keyClick(login->passwordField(), Qt::Key_Return);
        BottomBarScreen *main = nullptr;
        // The predicate assigns main as it checks, so the pointer is set in the same step that
        // ends the wait. After a timeout the expectation fails and null is returned.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return (main = qobject_cast<BottomBarScreen *>(navigator->current())); }));
        return main;
    }

    // Profile tab, "Sign out", Ok: answers whether the sign-in form replaced the window.
    bool signOut(BottomBarScreen *main)
    {
        main->selectFromRail(ShellPages::profile);
        auto *tab = qobject_cast<Profile *>(main->currentPage());
        if (!tab)
            return false;
        // Scheduled before the click because the confirmation opens from it.
        pressInNextDialog(DialogKeys::okButton);
        tab->findChild<QPushButton *>(Profile::kSignoutButton)->click();
        return TestAsync::spinUntil([&] { return qobject_cast<Login *>(navigator->current()) != nullptr; });
    }

    // The selector of the shown page once it has checked the key pairs.
    SelectExchangeWidget *selector(BottomBarScreen *main, int entries)
    {
        SelectExchangeWidget *found = nullptr;
        // The outcome of the wait is not checked here. On a timeout the last selector found is
        // returned with whatever it lists, and null only when the page has none, so callers follow
        // up with a wait on the exchange shown.
        TestAsync::spinUntil([&] {
            found = main->currentPage() ? main->currentPage()->findChild<SelectExchangeWidget *>() : nullptr;
            return found && found->exchangeItems().size() == entries;
        });
        return found;
    }
    // What the selector shows: its current entry's exchange, or "" for none.
    static QString shown(SelectExchangeWidget *selector)
    {
        // The exchange name is taken from the entry's tooltip role, not from its visible text. An
        // index of -1 means no current entry and gives the empty string.
        const int index = selector->comboBox()->currentIndex();
        return index < 0 ? QString() : selector->comboBox()->itemData(index, Qt::ToolTipRole).toString().toLower();
    }
    // The exchange of the connector the session would use for an order. Compared with shown() it
    // tells whether the display and the trading agree; both are in lower case for that.
    static QString trading(const std::shared_ptr<MainState> &state) { return state->exchangeAPI()->getExchangeName().toLower(); }

    void choose(SelectExchangeWidget *selector, const QString &exchange)
    {
        for (int i = 0; i < selector->comboBox()->count(); ++i) {
            // Qt sends activated() only for a choice made by the user, not for setCurrentIndex(),
            // so the signal is emitted by hand. The emission does not move the current index
            // itself: what shown() answers afterwards is the widget's own doing.
            if (selector->comboBox()->itemData(i, Qt::ToolTipRole).toString().toLower() == exchange)
                emit selector->comboBox()->activated(i);
        }
    }

    // A sale of 0.5 SOL through the sell screen pushed on the window; answers what the user reads.
    QString sellThroughScreen(const std::shared_ptr<MainState> &state)
    {
        Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
        // These limits make the sale valid: 0.5 is above the minimum of 0.01 and needs one decimal
        // place of the four allowed.
        ticker["tradingPair"]["ordermin"] = 0.01;
        ticker["tradingPair"]["lot_decimals"] = 4;
        auto *page = new SellCrypto(state, Order::fromJson(FakeBackend::positionRecord(7, ticker, 2.5, 8.0)), services());
        // The task is held and not awaited, because the page has to stay open while the steps
        // below drive it.
        QCoro::Task<QVariant> pushed = navigator->push(page);
        // The switch must start from a known state, so the field is first awaited with inBase()
        // false. After the switch the typed 0.5 is an amount of SOL, and the journal reads "sell
        // kraken SOL 0.5" for Kraken.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !page->amountField()->inBase(); }));
        page->amountField()->switchBaseCurrency();
        page->amountField()->lineEdit()->setText(QStringLiteral("0.5"));
        TestAsync::await(page->submit());
        const QString told = TopSnackBar::current() ? TopSnackBar::current()->message() : QString();
        // The page may already have left the navigator after the submit, so membership is checked
        // by pointer before it is closed. A refused sale leaves it open, and it would cover the
        // main window for the next step.
        if (navigator->contains(page))
            navigator->close(page);
        return told;
    }

    // The accepted sales in the order they arrived, taken from the whole test across all its
    // sessions.
    QStringList sales() const { return books->journal.filter(QStringLiteral("sell ")); }

    // GoogleTest builds a new fixture object for each test, so each story starts with an empty
    // journal, no balances and no gates.
    std::shared_ptr<Books> books = std::make_shared<Books>();
    const AppLocalizations *previousTexts = nullptr;
};

// Coinbase is chosen so that the first session ends on something other than its starting exchange.
// The second session may begin on either one; what counts is that selector, connector and received
// order name the same.
TEST_F(SessionTruthTest, AfterSignOutAndSignInTheSelectorShowsTheExchangeThatTrades)
{
    storeKey(QStringLiteral("Kraken"));
    storeKey(QStringLiteral("Coinbase"));
    BottomBarScreen *main = signIn();
    main->selectFromRail(ShellPages::assets);
    SelectExchangeWidget *bar = selector(main, 2);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shown(bar) == QStringLiteral("kraken"); }));
    choose(bar, QStringLiteral("coinbase"));
    EXPECT_EQ(shown(bar), QStringLiteral("coinbase"));
    EXPECT_EQ(trading(main->state()), QStringLiteral("coinbase"));

    ASSERT_TRUE(signOut(main));
    main = signIn();
    main->selectFromRail(ShellPages::assets);
    bar = selector(main, 2);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !shown(bar).isEmpty(); }));
    // The new session trades where its selector says, and a sale lands there.
    EXPECT_EQ(shown(bar), trading(main->state()));
    sellThroughScreen(main->state());
    // Exactly one sale in the whole journal also shows that neither the choice nor the sign-out
    // sent an order.
    ASSERT_EQ(sales().size(), 1);
    EXPECT_EQ(sales().constFirst(), QStringLiteral("sell ") + shown(bar) + QStringLiteral(" SOL 0.5"));
}

TEST_F(SessionTruthTest, AProfileWithoutKeyPairsShowsTheSetUpCardNotTheOldSelection)
{
    // Stored before the profile "work" is added, so the pair belongs to the default profile and
    // "work" begins without one.
    storeKey(QStringLiteral("Kraken"));
    TestAsync::await(storage().addProfile(QStringLiteral("work")));
    BottomBarScreen *main = signIn();
    main->selectFromRail(ShellPages::portfolio);
    SelectExchangeWidget *bar = selector(main, 1);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shown(bar) == QStringLiteral("kraken"); }));
    auto *card = main->currentPage()->findChild<SetupNotCompletedCard *>();
    ASSERT_NE(card, nullptr);
    // The starting point for the later check: with a pair the card is hidden. isHidden() reports
    // the card's own state, whether or not its page is on screen.
    EXPECT_TRUE(card->card()->isHidden());

    // Profile tab, Profiles, "Open" on the profile "work".
    main->selectFromRail(ShellPages::profile);
    qobject_cast<Profile *>(main->currentPage())->findChild<QPushButton *>(Profile::kProfilesButton)->click();
    ProfileList *list = nullptr;
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        list = navigator->current()->findChild<ProfileList *>();
        return list && list->findChild<QWidget *>(ProfileList::cardKey(QStringLiteral("work")));
    }));
    // The button is looked up inside the card of "work", since the cards of other profiles can
    // have a button of the same name.
    list->findChild<QWidget *>(ProfileList::cardKey(QStringLiteral("work")))
        ->findChild<QPushButton *>(ProfileList::kOpenButton)
        ->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<Login *>(navigator->current()) != nullptr; }));

    main = signIn();
    main->selectFromRail(ShellPages::portfolio);
    card = main->currentPage()->findChild<SetupNotCompletedCard *>();
    ASSERT_NE(card, nullptr);
    bar = main->currentPage()->findChild<SelectExchangeWidget *>();
    ASSERT_NE(bar, nullptr);
    // The predicate never holds, so this simply runs the event loop for the whole time given. An
    // empty selector cannot be waited for, because it looks the same before the key check as after
    // it.
    TestAsync::spinUntil([] { return false; }, 100); // the selector checked the pairs of "work": none
    EXPECT_FALSE(card->card()->isHidden()) << "the profile without a key pair is asked to set one up";
    EXPECT_EQ(shown(bar), QString());
    EXPECT_FALSE(bar->comboBox()->isEnabled());
    // Nothing trades for "work": a sale is refused, the exchange of the other profile gets nothing.
    sellThroughScreen(main->state());
    // The journal is the judge here, not the message on screen: no exchange accepted an order.
    EXPECT_TRUE(sales().isEmpty());
}

TEST_F(SessionTruthTest, DeletingTheOpenProfileEndsTheSessionAtTheSignInForm)
{
    // The default profile belongs to someone else, with a pair of their own (and the address they sign
    // in with; no password, so the sign-in form that follows waits for a hand).
    TestAsync::await(store->writeAll({{QStringLiteral("email"), QStringLiteral("bob@example.org")}}));
    storeKey(QStringLiteral("Binance"));
    TestAsync::await(storage().addProfile(QStringLiteral("work")));
    // Selected before the next storeKey(), so the Kraken pair goes to "work", where it is later
    // looked for under "work.kraken". The Binance pair above went to the default profile.
    TestAsync::await(storage().selectProfile(LocalUserProfile(QStringLiteral("work"))));
    storeKey(QStringLiteral("Kraken"));
    const SecureEntries before = store->entries();

    BottomBarScreen *main = signIn();
    // A QPointer turns null when its object is destroyed, so the end of the window can be observed
    // without touching a dangling pointer.
    QPointer<BottomBarScreen> window = main;
    main->selectFromRail(ShellPages::profile);
    qobject_cast<Profile *>(main->currentPage())->findChild<QPushButton *>(Profile::kProfilesButton)->click();
    ProfileList *list = nullptr;
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        list = navigator->current()->findChild<ProfileList *>();
        return list && list->findChild<QWidget *>(ProfileList::cardKey(QStringLiteral("work")));
    }));
    list->setEditMode(true);
    pressInNextDialog(DialogKeys::okButton);
    list->findChild<QWidget *>(ProfileList::cardKey(QStringLiteral("work")))
        ->findChild<QToolButton *>(ProfileList::kDeleteButton)
        ->click();

    // The session ended: the sign-in form, the main window and its state gone.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return qobject_cast<Login *>(navigator->current()) != nullptr; }));
    // The form is the only page left, so there is no way back into the ended session.
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_TRUE(TestAsync::spinUntil([&] {
        // Deferred deletions are carried out explicitly on each round, because processing events
        // from within a test does not by itself guarantee that they run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
    }));
    // "work" is gone with its pair; the default profile's sign-in and pair are as they were.
    const SecureEntries after = store->entries();
    EXPECT_FALSE(after.contains(QStringLiteral("work.kraken")));
    EXPECT_FALSE(after.contains(QStringLiteral("selectedProfile")));
    EXPECT_EQ(after.value(QStringLiteral("email")), before.value(QStringLiteral("email")));
    EXPECT_EQ(after.value(QStringLiteral("binance-key")), before.value(QStringLiteral("binance-key")));
    EXPECT_TRUE(sales().isEmpty());
}

// Follows one choice on the key screen through two sessions: the running one must take the new
// currency over without a sign-in, and the next one must start with it.
TEST_F(SessionTruthTest, ABaseCurrencyChangeReachesTheRunningSessionAndTheNextSignIn)
{
    storeKey(QStringLiteral("Kraken"));
    // Save puts the pair to the test first, and an unlisted pair would be refused and leave the
    // key screen open.
    books->accepted.insert(QStringLiteral("new-key;new-secret"));
    BottomBarScreen *main = signIn();
    std::shared_ptr<MainState> state = main->state();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return selector(main, 1) != nullptr; }));
    // Pins the currency before the change, so the later US Dollar is known to come from the
    // screen.
    EXPECT_EQ(state->exchangeAPI()->getBaseCurrency(), QStringLiteral("EUR"));

    // API-key management: the currency US Dollar, the pair, Save.
    auto *screen = new ManageAPIKeys(state, services());
    QCoro::Task<QVariant> pushed = navigator->push(screen);
    auto *currency = screen->findChild<SelectCurrencyWidget *>();
    ASSERT_NE(currency, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return currency->comboBox()->count() == 2; }));
    // The entry is searched by its text, so the test does not depend on the order of the list.
    // With no match usd stays -1 and the assertion below stops the test before the signal is
    // emitted.
    int usd = -1;
    for (int i = 0; i < currency->comboBox()->count(); ++i)
        if (currency->comboBox()->itemText(i).contains(QStringLiteral("USD")) || currency->comboBox()->itemText(i).contains(QStringLiteral("Dollar")))
            usd = i;
    ASSERT_GE(usd, 0);
    emit currency->comboBox()->activated(usd);
    screen->apiKeyField()->setText(QStringLiteral("new-key"));
    screen->apiSecretField()->setText(QStringLiteral("new-secret"));
    screen->findChild<QPushButton *>(QStringLiteral("buttonSaveKeys"))->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == main; }));

    // The running session trades in US Dollar and says so.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return state->exchangeAPI()->getBaseCurrency() == QStringLiteral("USD"); }));
    // The filter names are global and not part of a session, so they are read afresh on each call.
    // Joining them with "|" allows a search by substring and a readable failure message.
    auto labels = [] {
        QStringList names;
        for (const FilterItemPtr &item : FilterItem::filterItems())
            names << item->name;
        return names.join(QLatin1Char('|'));
    };
    EXPECT_TRUE(labels().contains(QStringLiteral("US Dollar"))) << labels().toStdString();

    // And so does the next session, from its first connector on.
    ASSERT_TRUE(signOut(main));
    main = signIn();
    // Asks the state of the new window: the local variable state still holds the session that was
    // signed out.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return main->state()->exchangeAPI()->getBaseCurrency() == QStringLiteral("USD"); }));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return labels().contains(QStringLiteral("US Dollar")); })) << labels().toStdString();
}

TEST_F(SessionTruthTest, ADeletedKeyPairTradesNoMore)
{
    storeKey(QStringLiteral("Kraken"));
    storeKey(QStringLiteral("Binance"));
    BottomBarScreen *main = signIn();
    main->selectFromRail(ShellPages::assets);
    SelectExchangeWidget *bar = selector(main, 2);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shown(bar) == QStringLiteral("kraken"); }));

    // Called twice. It picks the tab by the exchange trading at that moment, so the first call
    // deletes Kraken's pair and the second, after the session has moved on, Binance's.
    auto deleteShownTab = [&] {
        auto *screen = new ManageAPIKeys(main->state(), services());
        QCoro::Task<QVariant> pushed = navigator->push(screen);
        EXPECT_TRUE(TestAsync::spinUntil([&] { return screen->tabs().size() == 6; }));
        // The tab of the exchange that trades.
        const QString exchange = trading(main->state());
        for (QPushButton *tab : screen->tabs())
            if (tab->objectName().toLower() == exchange)
                tab->click();
        // The stored pair reaches the field asynchronously; its text shows that the tab has loaded
        // before the delete button is pressed.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return !screen->apiKeyField()->text().isEmpty(); }));
        screen->findChild<QPushButton *>(QStringLiteral("buttonDeleteKey"))->click();
        QDialog *dialog = nullptr;
        // The dialog is polled for here, where pressInNextDialog() would look only once, on the
        // next turn of the event loop.
        EXPECT_TRUE(TestAsync::spinUntil([&] { return (dialog = openDialog()) != nullptr; }));
        dialog->findChild<QPushButton *>(QStringLiteral("removeButton"))->click();
        EXPECT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == main; }));
        EXPECT_EQ(TopSnackBar::current()->message(), AppLocalizations::current().keySuccessfullyDeleted());
    };

    deleteShownTab();
    // The session moved to the next exchange with a pair; the selector says so; a sale goes there.
    EXPECT_EQ(trading(main->state()), QStringLiteral("binance"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return bar->exchangeItems().size() == 1; }));
    EXPECT_EQ(shown(bar), QStringLiteral("binance"));
    sellThroughScreen(main->state());
    // Comparing the whole list shows two things at once: Binance got the order and Kraken got
    // none.
    EXPECT_EQ(sales(), QStringList{QStringLiteral("sell binance SOL 0.5")});

    deleteShownTab();
    // No pair left: nothing trades, the selector shows none, the set-up card asks for a pair.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return bar->exchangeItems().isEmpty(); }));
    EXPECT_EQ(shown(bar), QString());
    sellThroughScreen(main->state());
    // Still the one sale from before: the second attempt reached no exchange.
    EXPECT_EQ(sales().size(), 1) << sales().join(QLatin1Char(',')).toStdString();
    main->selectFromRail(ShellPages::portfolio);
    auto *card = main->currentPage()->findChild<SetupNotCompletedCard *>();
    ASSERT_NE(card, nullptr);
    EXPECT_FALSE(card->card()->isHidden());
}

TEST_F(SessionTruthTest, TheKeyTestRunsBesideTheSessionWhichSwitchesOnlyOnceThePairIsStored)
{
    storeKey(QStringLiteral("Kraken"));
    books->accepted.insert(QStringLiteral("bin-key;bin-secret"));
    // From here on a key test stays unanswered until release(), which holds the story open between
    // pressing Save and the result.
    books->testGate = std::make_shared<ManualDelay>();
    BottomBarScreen *main = signIn();
    main->selectFromRail(ShellPages::assets);
    SelectExchangeWidget *bar = selector(main, 1);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shown(bar) == QStringLiteral("kraken"); }));

    auto *screen = new ManageAPIKeys(main->state(), services());
    QCoro::Task<QVariant> pushed = navigator->push(screen);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->tabs().size() == 6; }));
    for (QPushButton *tab : screen->tabs())
        if (tab->objectName() == QStringLiteral("Binance"))
            tab->click();
    screen->apiKeyField()->setText(QStringLiteral("bin-key"));
    screen->apiSecretField()->setText(QStringLiteral("bin-secret"));
    screen->findChild<QPushButton *>(QStringLiteral("buttonSaveKeys"))->click();
    // One pending wait means the candidate pair has been sent and its answer is outstanding, the
    // moment at which the session must still be unchanged.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return books->testGate->pending() == 1; }));

    // While Binance tests the candidate pair, the session trades on Kraken with Kraken's pair.
    EXPECT_EQ(trading(main->state()), QStringLiteral("kraken"));
    EXPECT_EQ(shown(bar), QStringLiteral("kraken"));
    sellThroughScreen(main->state());
    EXPECT_EQ(sales(), QStringList{QStringLiteral("sell kraken SOL 0.5")});

    // The user opens another page above the key screen meanwhile; Save closes the key screen by name.
    QLabel *above = new QLabel(QStringLiteral("guide"));
    QCoro::Task<QVariant> covering = navigator->push(above);
    books->testGate->release();
    // The main window being current means that both the label on top and the key screen beneath it
    // are gone.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == main; }));
    EXPECT_EQ(trading(main->state()), QStringLiteral("binance"));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shown(bar) == QStringLiteral("binance"); }));
    sellThroughScreen(main->state());
    EXPECT_EQ(sales().last(), QStringLiteral("sell binance SOL 0.5"));
}

TEST_F(SessionTruthTest, ARefusedKeyTestLeavesTheSessionAlone)
{
    storeKey(QStringLiteral("Kraken"));
    BottomBarScreen *main = signIn();
    main->selectFromRail(ShellPages::assets);
    SelectExchangeWidget *bar = selector(main, 1);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shown(bar) == QStringLiteral("kraken"); }));
    // Comparing the exchange alone would miss a session that was restarted on Kraken. The
    // remembered number catches that as well.
    const quint64 session = main->state()->sessionId();

    auto *screen = new ManageAPIKeys(main->state(), services());
    QCoro::Task<QVariant> pushed = navigator->push(screen);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->tabs().size() == 6; }));
    for (QPushButton *tab : screen->tabs())
        if (tab->objectName() == QStringLiteral("Binance"))
            tab->click();
    // No pair has been accepted in this test, so Binance's answer is a refusal.
    screen->apiKeyField()->setText(QStringLiteral("wrong-key"));
    screen->apiSecretField()->setText(QStringLiteral("wrong-secret"));
    pressInNextDialog(DialogKeys::okButton);
    screen->findChild<QPushButton *>(QStringLiteral("buttonSaveKeys"))->click();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return books->journal.contains(QStringLiteral("test binance wrong-key")); }));
    // The journal entry appears when the test of the pair starts, before its answer. Running the
    // loop a little longer gives the refusal time to take effect, so that the checks below mean
    // something.
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_EQ(navigator->current(), screen);
    EXPECT_TRUE(main->state()->isCurrentSession(session));
    EXPECT_EQ(trading(main->state()), QStringLiteral("kraken"));
}

TEST_F(SessionTruthTest, KrakensExtendedBalancesNeverShowOnAnotherExchange)
{
    storeKey(QStringLiteral("Kraken"));
    storeKey(QStringLiteral("Binance"));
    BalanceObject sol;
    sol.balance = 3.0;
    sol.holdTrade = 1.0;
    // Only Kraken gets an extended map; the same reading on Binance throws as unimplemented.
    books->extended[QStringLiteral("kraken")] = BalanceMap{{QStringLiteral("SOL"), sol}};
    BottomBarScreen *main = signIn();
    main->selectFromRail(ShellPages::assets);
    SelectExchangeWidget *bar = selector(main, 2);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shown(bar) == QStringLiteral("kraken"); }));
    auto sellScreenSays = [&]() -> QString {
        Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
        // A new page is built from the present state on each call and destroyed on return, so the
        // text reflects the figures of that moment and not those of an earlier page.
        SellCrypto page(main->state(), Order::fromJson(FakeBackend::positionRecord(7, ticker, 2.5, 8.0)), services());
        return page.availableToTrade()->isHidden() ? QString() : page.availableToTrade()->text();
    };

    // The window's 15-second reading of Kraken: Kraken's sell screen shows what limit orders leave.
    delay->releaseOnly(BottomBarScreen::kBalanceFetchDelay);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !main->state()->userOverview.balances.isEmpty(); }));
    // 3.0 held less 1.0 bound in open orders leaves 2.0.
    EXPECT_TRUE(sellScreenSays().endsWith(QStringLiteral(": 2.0"))) << sellScreenSays().toStdString();

    // On Binance the figure is gone at once; Binance's sell screen shows no Kraken figure.
    choose(bar, QStringLiteral("binance"));
    // No event loop turn lies between the choice and this check, so the figures have to be cleared
    // within the switch itself, not when Binance answers.
    EXPECT_TRUE(main->state()->userOverview.balances.isEmpty());
    EXPECT_EQ(sellScreenSays(), QString());
}

TEST_F(SessionTruthTest, AKrakenReadingAnsweredAfterTheSwitchIsDropped)
{
    storeKey(QStringLiteral("Kraken"));
    storeKey(QStringLiteral("Binance"));
    // A default object is enough, because only the presence of the entry counts: a late answer
    // taken over would make balances non-empty.
    books->extended[QStringLiteral("kraken")] = BalanceMap{{QStringLiteral("SOL"), BalanceObject()}};
    books->extendedGate = std::make_shared<ManualDelay>();
    BottomBarScreen *main = signIn();
    main->selectFromRail(ShellPages::assets);
    SelectExchangeWidget *bar = selector(main, 2);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] { return shown(bar) == QStringLiteral("kraken"); }));
    delay->releaseOnly(BottomBarScreen::kBalanceFetchDelay);
    // The reading is in flight before the exchange is switched, and is released only after it. In
    // any other order the late answer would not be tested.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return books->extendedGate->pending() >= 1; }));
    choose(bar, QStringLiteral("binance"));
    books->extendedGate->release();
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_TRUE(main->state()->userOverview.balances.isEmpty()) << "Kraken's map is no figure of Binance";
}

TEST_F(SessionTruthTest, AFailedBalanceRefreshClaimsNothingUnfunded)
{
    storeKey(QStringLiteral("Kraken"));
    Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
    const Order position = Order::fromJson(FakeBackend::positionRecord(7, ticker, 2.5, 8.0));
    // Builds a fresh sell screen for the position of 2.5 SOL and answers its warning, or the empty
    // string when the warning is hidden.
    auto warning = [&](const std::shared_ptr<MainState> &state) -> QString {
        SellCrypto page(state, position, services());
        auto *widget = page.findChild<VerifyBalanceWarningWidget *>();
        auto *text = page.findChild<QLabel *>(QStringLiteral("verifyBalanceWarningText"));
        return widget && !widget->isHidden() ? text->text() : QString();
    };

    struct Case
    {
        std::optional<double> held; // none: the reading fails
        QString told;
    };
    // The position is 2.5 SOL: with 2.5 held it is covered, with 1.0 held 2.5 - 1.0 = 1.5 is
    // unfunded. The failing case comes last on purpose of order: the 1.5 from the case before must
    // not be repeated after it.
    const Case cases[] = {
        {2.5, QString()},
        {1.0, QStringLiteral("Unfunded by 1.5 SOL")},
        {std::nullopt, QString()}, // unknown is not "nothing held"
    };
    BottomBarScreen *main = signIn();
    main->selectFromRail(ShellPages::assets);
    auto *page = qobject_cast<MeineAssets *>(main->currentPage());
    ASSERT_NE(page, nullptr);
    for (const Case &c : cases) {
        books->failingBalance.clear();
        if (c.held)
            books->free[QStringLiteral("kraken")] = AmountMap{{QStringLiteral("SOL"), *c.held}};
        else
            books->failingBalance.insert(QStringLiteral("kraken"));
        // Counted before the click, since earlier readings are in the journal too; only a further
        // entry proves that this refresh asked the exchange.
        const qsizetype reads = books->journal.count(QStringLiteral("balance kraken"));
        page->findChild<QToolButton *>(QStringLiteral("refreshAssetsButton"))->click();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return books->journal.count(QStringLiteral("balance kraken")) > reads; }));
        // The entry is written before the reading answers, so the loop runs on for the result or
        // the failure to reach the state.
        TestAsync::spinUntil([] { return false; }, 20);
        EXPECT_EQ(warning(main->state()), c.told) << (c.held ? *c.held : -1.0);
    }
}

TEST_F(SessionTruthTest, AfterAnExchangeSwitchTheOldCardsAreGoneAtOnce)
{
    storeKey(QStringLiteral("Kraken"));
    storeKey(QStringLiteral("Binance"));
    Json ticker = FakeBackend::tickerRecord(3, QStringLiteral("SOL"), QStringLiteral("Solana"), 10.0);
    // The position with id 7 exists on Kraken only, so that id identifies a leftover card after
    // the switch.
    backend.positions[QStringLiteral("Kraken")] = Json::array({FakeBackend::positionRecord(7, ticker, 2.5, 8.0)});
    backend.positions[QStringLiteral("Binance")] = Json::array();
    BottomBarScreen *main = signIn();
    main->selectFromRail(ShellPages::assets);
    auto *page = qobject_cast<MeineAssets *>(main->currentPage());
    ASSERT_NE(page, nullptr);
    SelectExchangeWidget *bar = selector(main, 2);
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(TestAsync::spinUntil([&] {
        return !page->grid()->isShimmering() && page->grid()->cards().size() == 1 && page->grid()->cards().constFirst()->order().id == 7;
    }));
    // Tracks the card across the switch. The checks below expect it to exist still but to be out
    // of sight, and the QPointer makes sure it is not used after its destruction.
    QPointer<AssetCard> old = page->grid()->cards().constFirst();

    choose(bar, QStringLiteral("binance"));
    // At once, before Binance's list arrives: placeholders, nothing of Kraken's card within reach.
    EXPECT_TRUE(page->grid()->isShimmering());
    for (AssetCard *card : page->grid()->cards())
        EXPECT_NE(card->order().id, 7);
    ASSERT_FALSE(old.isNull());
    EXPECT_FALSE(old->isVisible());
    // The search goes through all levels below the grid. A widget that is visible and can take the
    // focus must be disabled, or the keyboard would reach it while placeholders are shown.
    for (QWidget *w : page->grid()->findChildren<QWidget *>()) {
        if (w->isVisible() && w->focusPolicy() != Qt::NoFocus) {
            EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString() << " takes the focus under the shimmer";
        }
    }
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !page->grid()->isShimmering(); }));
    EXPECT_TRUE(page->grid()->cards().isEmpty());
}

TEST_F(SessionTruthTest, TheWithdrawScreenShowsTheBalanceItChecksAndReadsItAgain)
{
    storeKey(QStringLiteral("Kraken"));
    // The two readings differ on purpose: the plain one says 100, the extended one 150 with 50
    // held. A label showing 150 would have taken the total including the holds.
    books->free[QStringLiteral("kraken")] = AmountMap{{QStringLiteral("EUR"), 100.0}};
    BalanceObject euro;
    euro.balance = 150.0; // 50 of it held by open orders
    euro.holdTrade = 50.0;
    books->extended[QStringLiteral("kraken")] = BalanceMap{{QStringLiteral("EUR"), euro}};
    BottomBarScreen *main = signIn();
    std::shared_ptr<MainState> state = main->state();
    auto *screen = new Withdraw(state, services());
    QCoro::Task<QVariant> pushed = navigator->push(screen);
    delay->release(); // every wait of the window and the screen: the extended reading too
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->balanceLabel()->text() == QStringLiteral("€100.00"); }))
        << screen->balanceLabel()->text().toStdString();
    // A second release lets waits through that began after the first one. The label must keep its
    // figure when their answers arrive.
    delay->release();
    TestAsync::spinUntil([] { return false; }, 20);
    EXPECT_EQ(screen->balanceLabel()->text(), QStringLiteral("€100.00")) << "the figure checked, not the one with holds";
    screen->amountField()->setText(QStringLiteral("120"));
    EXPECT_FALSE(screen->errorLabel()->text().isEmpty()) << "more than the balance shown";

    // A money action moved the figures: read again; until then nothing is checked against the old one.
    books->free[QStringLiteral("kraken")] = AmountMap{{QStringLiteral("EUR"), 200.0}};
    state->userOverview.announceFiguresChanged();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return screen->balanceLabel()->text() == QStringLiteral("€200.00"); }));
    // The field still contains "120", and a Qt line edit sends no change signal when the same text
    // is set again. The detour over "120 " forces a new check, now against 200, where 120 is
    // covered.
    screen->amountField()->setText(QStringLiteral("120 "));
    screen->amountField()->setText(QStringLiteral("120"));
    EXPECT_TRUE(screen->errorLabel()->text().isEmpty()) << screen->errorLabel()->text().toStdString();
}

} // namespace
