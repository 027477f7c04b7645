// Watched wallet addresses: reading the backend's list (lenient numbers, the total), the list screen's
// three states against the fake backend, and the add form sending the address exactly as typed.
#include "account_fixture.h"

#include "l10n/app_localizations.h"
#include "ui/theme/color_notifier.h"
#include "ui/wallet/add_wallet_asset.h"
#include "ui/wallet/wallet_assets.h"
#include "ui/wallet/wallet_entries.h"
#include "ui/widgets/no_connection_widget.h"
#include "ui/widgets/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QPushButton>

#include <gtest/gtest.h>

// Checks watched wallet addresses from the backend's JSON up to the screens. The first tests call
// the reading functions directly and need no fixture. The later ones open the list or the add form
// on a navigator, let the event loop run until the page reaches a phase or returns to the list,
// and then compare widgets with the requests the fake server recorded. Routes and data that differ
// from the fake's defaults must be set before the request they are meant for.
TEST(WalletEntriesTest, ReadsEachEntryLeniently)
{
    struct Case
    {
        const char *name;
        Json entry;
        WalletEntry expected;
    };
    // A numeric text is read as its number, so "0.5" becomes 0.5, while "lots", an absent key or a
    // list becomes 0. The text "nan" needs its own case because common parsers accept it as a
    // number, and a single NaN would spoil the total of the whole list.
    const QList<Case> cases = {
        {"all keys", Json{{"address", "rAbc"}, {"assetName", "XRP"}, {"balance", 12.5}, {"eurValue", 7.25}, {"logo", "http://x/l.png"}},
         WalletEntry{"rAbc", "XRP", 12.5, 7.25, "http://x/l.png"}},
        {"balance as numeric text", Json{{"address", "a"}, {"balance", "0.5"}, {"eurValue", 1.0}}, WalletEntry{"a", "", 0.5, 1.0, ""}},
        {"balance absent", Json{{"address", "a"}, {"eurValue", 2.0}}, WalletEntry{"a", "", 0.0, 2.0, ""}},
        {"balance no number", Json{{"address", "a"}, {"balance", "lots"}}, WalletEntry{"a", "", 0.0, 0.0, ""}},
        {"balance not finite", Json{{"address", "a"}, {"balance", "nan"}}, WalletEntry{"a", "", 0.0, 0.0, ""}},
        {"value absent", Json{{"address", "a"}, {"balance", 3.0}}, WalletEntry{"a", "", 3.0, 0.0, ""}},
        {"asset null, value a list", Json{{"address", "a"}, {"assetName", nullptr}, {"eurValue", Json::array()}},
         WalletEntry{"a", "", 0.0, 0.0, ""}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(WalletEntries::fromJson(c.entry), c.expected) << c.name;
}

TEST(WalletEntriesTest, PageContentInOrderAndTotal)
{
    // The second element is no object and is dropped without disturbing the order of the rest. The
    // total is 10.5 for b, 0 for a, which has no value, and 4.5 read from text for c, together 15.
    const Json page{{"content", Json::array({Json{{"address", "b"}, {"eurValue", 10.5}}, Json("not an entry"),
                                             Json{{"address", "a"}}, Json{{"address", "c"}, {"eurValue", "4.5"}}})},
                    {"size", 200}};
    const QList<WalletEntry> entries = WalletEntries::fromPage(page);
    // Has to stop the test on a wrong size, because the lines below index the list.
    ASSERT_EQ(entries.size(), 3);
    EXPECT_EQ(entries[0].address, QStringLiteral("b"));
    EXPECT_EQ(entries[1].address, QStringLiteral("a"));
    EXPECT_EQ(entries[2].address, QStringLiteral("c"));
    EXPECT_DOUBLE_EQ(WalletEntries::totalWorth(entries), 15.0);

    // An empty content, an object without content and a page that is itself an array all give an
    // empty list, so the caller needs no check of its own.
    EXPECT_TRUE(WalletEntries::fromPage(Json{{"content", Json::array()}}).isEmpty());
    EXPECT_TRUE(WalletEntries::fromPage(Json::object()).isEmpty());
    EXPECT_TRUE(WalletEntries::fromPage(Json::array()).isEmpty());
    EXPECT_DOUBLE_EQ(WalletEntries::totalWorth({}), 0.0);
}

TEST(WalletEntriesTest, DetailLineShowsBalanceAssetAndValue)
{
    const ColorNotifier &colors = ColorNotifier::shared();
    const WalletEntry entry{"rAbc", "XRP", 0.0, 912.3, ""};
    // The numbers are formatted by the same function the line uses, so the test fixes the layout
    // and not the number format. A balance of 0 is still written out.
    EXPECT_EQ(WalletEntries::detailLine(entry, QStringLiteral("€")),
              colors.formatCurrency(0.0) + QStringLiteral(" XRP | €") + colors.formatCurrency(912.3));
}

namespace {

// Opens the real screens over the fake backend and counts their requests from the server's record,
// so a test can tell a request that was never sent from one that was refused.
class WalletScreensTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        TopSnackBar::setDurations({0, 60'000, 0});
        state = makeState();
        // Gives the navigator a bottom page, so that popping the list leaves something to return
        // to.
        navigator->push(new QLabel(QStringLiteral("root")));
    }
    void TearDown() override
    {
        TopSnackBar::resetDurations();
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    // The push task is kept in the fixture, because it has to outlive this call while the page is
    // open. There is room for one task, so a second call in the same test would replace the first.
    WalletAssets *openList()
    {
        auto *page = new WalletAssets(state, services());
        pushed = navigator->push(page);
        return page;
    }
    // The cast is there because server() cannot be called on a const backend; the requests are
    // only read. Failed posts are included, since the record holds what was sent and not what was
    // accepted.
    QList<Json> walletPosts() const
    {
        QList<Json> bodies;
        for (const RecordedRequest &r : const_cast<FakeBackend &>(backend).server().requests())
            if (r.method == "POST" && r.path == QLatin1String("/api/wallet"))
                bodies.append(r.json());
        return bodies;
    }
    int walletGets() const
    {
        int n = 0;
        // Adds the comparison as 0 or 1. The query is kept apart from the path, so the list
        // request matches although it carries sort and size.
        for (const RecordedRequest &r : const_cast<FakeBackend &>(backend).server().requests())
            n += r.method == "GET" && r.path == QLatin1String("/api/wallet");
        return n;
    }

    std::shared_ptr<MainState> state;
    // Empty until openList has run, as there is no task to hold before that.
    std::optional<QCoro::Task<QVariant>> pushed;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

TEST_F(WalletScreensTest, ListsTheAddressesWithTheirTotal)
{
    WalletAssets *page = openList();
    // Checked before events are run, so the answer cannot have been handled yet and the page must
    // still be waiting.
    EXPECT_EQ(page->phase(), WalletAssets::Phase::pending);
    EXPECT_EQ(page->tiles().size(), 8); // placeholders while the answer is out
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->phase() == WalletAssets::Phase::shown; }));
    ASSERT_EQ(page->entries().size(), 2);
    EXPECT_EQ(page->tiles().size(), 2);
    // An exact comparison is fine here, because 0.125 is a power of two and has an exact binary
    // form.
    EXPECT_EQ(page->entries()[0].balance, 0.125); // sent as the text "0.125"
    const QString symbol = state->exchangeAPI()->getBaseCurrencySymbol();
    // The expected total is the sum of both entries, 5250.06 + 912.3 = 6162.36, formatted after
    // adding.
    EXPECT_EQ(page->totalLabel()->text(), symbol + ColorNotifier::shared().formatCurrency(5250.06 + 912.3));
    EXPECT_EQ(walletGets(), 1);
    const RecordedRequest &get = backend.server().last();
    EXPECT_EQ(get.query, QByteArray("sort=&size=200"));
}

TEST_F(WalletScreensTest, EmptyListShowsTheAddTileAndAZeroTotal)
{
    backend.wallets = Json::array();
    WalletAssets *page = openList();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->phase() == WalletAssets::Phase::shown; }));
    EXPECT_TRUE(page->tiles().isEmpty());
    ASSERT_NE(page->addTile(), nullptr);
    // With no entries the total reads as a formatted zero and is not left blank.
    EXPECT_EQ(page->totalLabel()->text(),
              state->exchangeAPI()->getBaseCurrencySymbol() + ColorNotifier::shared().formatCurrency(0.0));
}

TEST_F(WalletScreensTest, FailedListShowsNoConnectionOnly)
{
    // The failing route must be in place before the page opens, because opening it sends the
    // request.
    backend.server().on("GET", QStringLiteral("/api/wallet"), FakeResponse::empty(500));
    QPointer<WalletAssets> page = openList();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->phase() == WalletAssets::Phase::noConnection; }));
    EXPECT_NE(page->findChild<NoConnectionWidget *>(), nullptr);
    EXPECT_EQ(page->addTile(), nullptr);
    // The page may forget its add tile at once while the button still waits for its deferred
    // deletion. Sending those events in each round lets the test see the button really disappear.
    EXPECT_TRUE(TestAsync::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page->findChildren<QPushButton *>(QStringLiteral("addWalletTile")).isEmpty();
    }));
}

TEST_F(WalletScreensTest, ClosingWhileTheListLoadsIsHarmless)
{
    QPointer<WalletAssets> page = openList();
    // Popped before events have run, so the list request is still open when its page goes away.
    navigator->pop();
    EXPECT_TRUE(TestAsync::spinUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return page.isNull();
    }));
    // The answer arrives with nobody left to show it.
    TestAsync::spinUntil([&] { return walletGets() == 1; });
    // These rounds let the late answer be handled. Code that still touched the deleted page would
    // fail here and not unnoticed later.
    for (int i = 0; i < 20; ++i)
        QCoreApplication::processEvents();
}

TEST_F(WalletScreensTest, AddSendsTheTextAsTypedAndCloses)
{
    WalletAssets *list = openList();
    list->openAdd();
    // The cast gives null if another kind of page is on top, which the next check catches before
    // the form is used.
    auto *form = qobject_cast<AddWalletAsset *>(navigator->current());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->addressField()->placeholderText().size(), 34);
    EXPECT_TRUE(form->addressField()->placeholderText().startsWith(QLatin1Char('r')));
    // The two leading spaces and the trailing one are deliberate input: the posted address must
    // contain them, so trimming anywhere on the way would fail the test.
    form->addressField()->setText(QStringLiteral("  rHb9CJAWyB4rj91VRWn96DkukG4bwdtyTh "));
    QPointer<AddWalletAsset> watch(form);
    EXPECT_TRUE(TestAsync::await(form->add()));
    const QList<Json> posts = walletPosts();
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0], (Json{{"address", "  rHb9CJAWyB4rj91VRWn96DkukG4bwdtyTh "}}));
    ASSERT_NE(TopSnackBar::current(), nullptr);
    EXPECT_EQ(TopSnackBar::current()->message(), QStringLiteral("Asset added successfully"));
    EXPECT_EQ(navigator->current(), list);
    // The list is not asked again on return.
    EXPECT_EQ(walletGets(), 1);
}

TEST_F(WalletScreensTest, ASecondPressWhileTheFirstIsPendingSendsNothing)
{
    WalletAssets *list = openList();
    list->openAdd();
    auto *form = qobject_cast<AddWalletAsset *>(navigator->current());
    ASSERT_NE(form, nullptr);
    form->addressField()->setText(QStringLiteral("rHb9CJAWyB4rj91VRWn96DkukG4bwdtyTh"));
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    // The button must be disabled within the click itself, before the answer is processed.
    // Otherwise a quick second press could still get through.
    EXPECT_FALSE(form->addButton()->isEnabled());
    // The Return key is a second way to submit and does not pass through the button, so disabling
    // the button alone would not stop it.
    QTest::keyClick(form->addressField(), Qt::Key_Return);
    QTest::mouseClick(form->addButton(), Qt::LeftButton);
    EXPECT_FALSE(TestAsync::await(form->add())) << "a direct call is refused as well";
    // The first request has to finish and close the form before the posts are counted, so a
    // repeated one would have been recorded by then.
    ASSERT_TRUE(TestAsync::spinUntil([&] { return navigator->current() == list; }));
    EXPECT_EQ(walletPosts().size(), 1);
}

TEST_F(WalletScreensTest, FailedAddKeepsTheFormAndItsText)
{
    WalletAssets *list = openList();
    list->openAdd();
    auto *form = qobject_cast<AddWalletAsset *>(navigator->current());
    ASSERT_NE(form, nullptr);
    // The fake refuses an empty address with 400; the form still sends it.
    EXPECT_FALSE(TestAsync::await(form->add()));
    EXPECT_EQ(walletPosts().size(), 1);
    EXPECT_EQ(navigator->current(), form);
    // isHidden asks for the label's own state. isVisible would also depend on whether the window
    // around it is shown.
    EXPECT_FALSE(form->errorLabel()->isHidden());
    backend.server().on("POST", QStringLiteral("/api/wallet"), FakeResponse::empty(503));
    form->addressField()->setText(QStringLiteral("rKeep"));
    // A failed attempt must free the form again: this second call is made after the first was
    // refused, and it has to leave the typed text and the page in place as well.
    EXPECT_FALSE(TestAsync::await(form->add()));
    EXPECT_EQ(form->addressField()->text(), QStringLiteral("rKeep"));
    EXPECT_EQ(navigator->current(), form);
}
