// The deposit screen: the flow from asset to address against a connector that answers when the test
// says so (and in the order it says), the address block, and a QR code read back by a real decoder.
#include "account_fixture.h"
#include "ui/funds/deposit.h"
#include "ui/funds/deposit_flow.h"
#include "ui/funds/qr_code_widget.h"
#include "ui/funds/select_deposit_method_widget.h"
#include "ui/funds/select_exchange_asset_widget.h"

#include "l10n/app_localizations.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTest>

#include <stdexcept>

namespace {

using std::chrono::milliseconds;

// Shared by the test and the connector. Requests are recorded before they wait, but answers are
// looked up only after the gate opens, so a test can still change the data of a request that is
// already pending.
struct DepositScript
{
    // Every request waits at the gate under its own serial number (1, 2, ...), so the test answers
    // them in any order it likes with gate->releaseOnly(milliseconds(n)).
    std::shared_ptr<ManualDelay> gate = std::make_shared<ManualDelay>();
    // Counts method and address requests together; asset lists take no number. It is incremented
    // before use, so the first request is 1.
    int serial = 0;
    QList<ExchangeAsset> assets;
    QMap<QString, QList<DepositMethod>> methods;         // asset -> methods; absent: the request fails
    QMap<QString, QList<DepositAddress>> addresses;      // "asset/method" -> existing addresses
    QMap<QString, QList<DepositAddress>> generated;      // "asset/method" -> a newly generated address
    // Needed as a separate list because a key missing from addresses is no failure: it reads as an
    // empty list, meaning that no address exists yet.
    QStringList failingAddresses;                        // "asset/method" whose address request fails
    QStringList requests;                                // "methods XBT", "addresses XBT/Bitcoin new=false"
};

// genAddress decides whether the screen may offer to generate an address when the method has none.
DepositMethod method(const QString &name, bool genAddress)
{
    DepositMethod m;
    m.method = name;
    m.genAddress = genAddress;
    return m;
}

// By default an address has an empty tag and no expiry, the case in which the address block shows
// neither.
DepositAddress address(const QString &text, const QString &tag = {}, std::optional<QDateTime> expiry = std::nullopt)
{
    DepositAddress a;
    a.address = text;
    a.tag = tag;
    a.expiretm = expiry;
    return a;
}

// Serves deposit requests from the script. Assets come back without passing the gate, so a test
// waits for them by spinning, while each method or address request needs its own release.
class DepositConnector : public FakeConnector
{
public:
    DepositConnector(User user, std::shared_ptr<FakeConnectorWorld> world, std::shared_ptr<DepositScript> script)
        : FakeConnector(QStringLiteral("Kraken"), std::move(user), std::move(world)), script_(std::move(script))
    {
    }
    QCoro::Task<QList<ExchangeAsset>> getAssets() override { co_return QList<ExchangeAsset>(script_->assets); }
    QCoro::Task<QList<DepositMethod>> getDepositMethods(QString asset) override
    {
        // The local copy lives in the coroutine frame and keeps the script alive across the wait,
        // even if the connector is destroyed meanwhile.
        std::shared_ptr<DepositScript> script = script_;
        script->requests.append(QStringLiteral("methods ") + asset);
        // The serial number is passed as a duration but serves as a key:
        // releaseOnly(milliseconds(2)) wakes the second request, and no real time has to pass.
        QCoro::Task<void> gate = ManualDelay::source(script->gate)(milliseconds(++script->serial));
        co_await std::move(gate);
        // The check comes after the wait, so a failure also arrives only when the test releases it
        // and can be made to come late.
        if (!script->methods.contains(asset))
            throw std::runtime_error("EGeneral:Invalid arguments");
        co_return script->methods.value(asset);
    }
    QCoro::Task<QList<DepositAddress>> getDepositAddresses(QString asset, QString methodName, bool generateNew) override
    {
        std::shared_ptr<DepositScript> script = script_;
        // For XBT and Bitcoin the key is "XBT/Bitcoin", and the recorded line reads "addresses
        // XBT/Bitcoin new=false".
        const QString key = asset + QLatin1Char('/') + methodName;
        script->requests.append(QStringLiteral("addresses ") + key + (generateNew ? QStringLiteral(" new=true") : QStringLiteral(" new=false")));
        QCoro::Task<void> gate = ManualDelay::source(script->gate)(milliseconds(++script->serial));
        co_await std::move(gate);
        // A failing key throws for existing and new addresses alike, before either map is read.
        if (script->failingAddresses.contains(key))
            throw std::runtime_error("EFunding:Unknown asset");
        // value() returns an empty list for an unknown key, so the request succeeds without an
        // address.
        co_return generateNew ? script->generated.value(key) : script->addresses.value(key);
    }

private:
    std::shared_ptr<DepositScript> script_;
};

// Builds a MainState on the scripted connector with English texts. The state and the tests share
// one script, so entries added in a test body still take effect although the state already exists.
class DepositTest : public AccountFixture
{
protected:
    void SetUp() override
    {
        AccountFixture::SetUp();
        // The current language is global to the process. It is remembered here and put back in
        // TearDown, so that tests which switch it do not affect later ones.
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());
        // The tests choose assets by position: 0 is XBT, 1 is ETH, 2 is XRP. An asset appended by
        // a test becomes number 3.
        script->assets = {ExchangeAsset(QStringLiteral("currency"), QStringLiteral("XBT"), 10, 5, QStringLiteral("enabled")),
                          ExchangeAsset(QStringLiteral("currency"), QStringLiteral("ETH"), 10, 5, QStringLiteral("enabled")),
                          ExchangeAsset(QStringLiteral("currency"), QStringLiteral("XRP"), 8, 5, QStringLiteral("enabled"))};
        // The methods cover both cases: Bitcoin and Ether can generate an address, Bitcoin
        // Lightning and Ripple cannot.
        script->methods.insert(QStringLiteral("XBT"), {method(QStringLiteral("Bitcoin"), true), method(QStringLiteral("Bitcoin Lightning"), false)});
        script->methods.insert(QStringLiteral("ETH"), {method(QStringLiteral("Ether (Hex)"), true)});
        script->methods.insert(QStringLiteral("XRP"), {method(QStringLiteral("Ripple XRP"), false)});
        state = std::make_shared<MainState>(std::make_shared<DepositConnector>(user(), world, script), client(), user(), options());
    }
    void TearDown() override
    {
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }
    // Answers request number n.
    void answer(int n)
    {
        ASSERT_EQ(script->gate->releaseOnly(milliseconds(n)), 1) << "request " << n << " is not waiting";
        settle();
    }
    // Runs several rounds, because handling one event can queue the next, such as a resumed
    // coroutine that updates widgets.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // GoogleTest builds a new fixture object for each test, so each one starts with a fresh gate
    // and the next request is number 1.
    std::shared_ptr<DepositScript> script = std::make_shared<DepositScript>();
    std::shared_ptr<MainState> state;
    const AppLocalizations *previousTexts = nullptr;
};

} // namespace

// Walks through the flow without widgets. Requests 1 to 3 are the methods, the existing addresses
// and the generated address of XBT; 4 and 5 are the methods and addresses of XRP.
TEST_F(DepositTest, AssetThenMethodThenAddressThenGenerate)
{
    DepositFlow flow(state);
    flow.loadAssets();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return flow.assets().size() == 3; }));
    EXPECT_TRUE(script->requests.isEmpty()) << "no method is asked before an asset is chosen";

    flow.chooseAsset(0);
    // The request is already recorded when chooseAsset returns, because the connector runs up to
    // its gate without going through the event loop.
    EXPECT_EQ(script->requests, QStringList{QStringLiteral("methods XBT")});
    answer(1);
    ASSERT_EQ(flow.methods().size(), 2);

    flow.chooseMethod(0);
    EXPECT_EQ(script->requests.last(), QStringLiteral("addresses XBT/Bitcoin new=false"));
    EXPECT_FALSE(flow.selectedMethod()) << "the method counts as chosen only with its addresses";
    EXPECT_FALSE(flow.showsGenerateButton());
    answer(2);
    ASSERT_TRUE(flow.selectedMethod());
    EXPECT_FALSE(flow.shownAddress());
    EXPECT_TRUE(flow.showsGenerateButton()) << "no address yet and the method can make one";

    // Only the generated map gets an entry. The existing addresses of this method stay empty, so
    // the address shown below can only come from request 3.
    script->generated.insert(QStringLiteral("XBT/Bitcoin"), {address(QStringLiteral("bc1qnew0000"))});
    flow.generateAddress();
    EXPECT_EQ(script->requests.last(), QStringLiteral("addresses XBT/Bitcoin new=true"));
    answer(3);
    ASSERT_TRUE(flow.shownAddress());
    EXPECT_EQ(flow.shownAddress()->address, QStringLiteral("bc1qnew0000"));
    EXPECT_FALSE(flow.showsGenerateButton());

    // Another asset clears method and address at once.
    flow.chooseAsset(2);
    EXPECT_FALSE(flow.selectedMethod());
    EXPECT_FALSE(flow.shownAddress());
    EXPECT_TRUE(flow.methods().isEmpty());
    answer(4);
    flow.chooseMethod(0);
    answer(5);
    // XRP has no entry in addresses, so request 5 succeeds with an empty list, and its method has
    // genAddress false.
    EXPECT_FALSE(flow.shownAddress());
    EXPECT_FALSE(flow.showsGenerateButton()) << "this method cannot generate: neither address nor button";
}

// Answers are released out of order on purpose. In every part the later choice must win, whichever
// answer comes first.
TEST_F(DepositTest, AnswersForALeftAssetOrMethodAreDropped)
{
    script->addresses.insert(QStringLiteral("XBT/Bitcoin"), {address(QStringLiteral("bc1q-bitcoin"))});
    script->addresses.insert(QStringLiteral("XBT/Bitcoin Lightning"), {address(QStringLiteral("lnbc-lightning"))});
    script->addresses.insert(QStringLiteral("ETH/Ether (Hex)"), {address(QStringLiteral("0xether"))});
    DepositFlow flow(state);
    flow.loadAssets();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return flow.assets().size() == 3; }));

    // Methods: XBT asked (1), then ETH (2); XBT's list arrives last and must not replace ETH's.
    flow.chooseAsset(0);
    flow.chooseAsset(1);
    // ETH's list has one method and XBT's has two, so the size alone would reveal that the late
    // answer 1 had replaced answer 2.
    answer(2);
    answer(1);
    ASSERT_EQ(flow.methods().size(), 1);
    EXPECT_EQ(flow.methods().first().method, QStringLiteral("Ether (Hex)"));

    // An ETH address asked (3), then the user goes back to XBT (4) before it arrives.
    flow.chooseMethod(0);
    flow.chooseAsset(0);
    // Request 3 is answered while the methods of XBT (4) are still pending, so neither a method
    // nor an address may be set at this point.
    answer(3);
    EXPECT_FALSE(flow.shownAddress()) << "an ETH address must never show under XBT";
    EXPECT_FALSE(flow.selectedMethod());
    answer(4);

    // Two methods of XBT asked (5, 6); the first one's answer comes last.
    flow.chooseMethod(0);
    flow.chooseMethod(1);
    // Lightning (6) is the current choice and is answered first; Bitcoin's answer (5) then arrives
    // for a method no longer chosen.
    answer(6);
    answer(5);
    ASSERT_TRUE(flow.shownAddress());
    EXPECT_EQ(flow.shownAddress()->address, QStringLiteral("lnbc-lightning"));
    EXPECT_EQ(flow.selectedMethod()->method, QStringLiteral("Bitcoin Lightning"));

    // A generation overtaken by another method choice is dropped as well.
    flow.chooseMethod(0);  // 7
    answer(7);
    script->generated.insert(QStringLiteral("XBT/Bitcoin"), {address(QStringLiteral("bc1q-generated"))});
    // With the address left in place, request 8 would return bc1q-bitcoin again, and the method
    // would not be in the state that calls for generating one.
    script->addresses[QStringLiteral("XBT/Bitcoin")] = {};
    flow.chooseMethod(0);  // 8: no address now, the method can make one
    answer(8);
    flow.generateAddress(); // 9
    flow.chooseMethod(1);   // 10
    // Request 9 carries bc1q-generated and 10 carries lnbc-lightning. After both have arrived, the
    // address of the method chosen last is the one shown.
    answer(9);
    answer(10);
    EXPECT_EQ(flow.shownAddress()->address, QStringLiteral("lnbc-lightning"));
}

TEST_F(DepositTest, FailedLoadsAreShownOnlyForTheCurrentChoice)
{
    // DOGE gets no entry in methods, which makes the connector throw for it.
    script->assets.append(ExchangeAsset(QStringLiteral("currency"), QStringLiteral("DOGE"), 8, 4, QStringLiteral("enabled")));
    DepositFlow flow(state);
    flow.loadAssets();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return flow.assets().size() == 4; }));
    flow.chooseAsset(3); // DOGE: its method list fails
    flow.chooseAsset(0);
    // Request 1 is DOGE's and fails when XBT is already chosen. Further down DOGE is asked again
    // as request 3, and since it is then the current choice, the same error is reported.
    answer(1);
    EXPECT_EQ(flow.failure(), DepositFlow::Failure::none) << "the failure belongs to an asset already left";
    answer(2);
    flow.chooseAsset(3);
    answer(3);
    EXPECT_EQ(flow.failure(), DepositFlow::Failure::methods);
    EXPECT_FALSE(flow.failureText().isEmpty());
}

TEST_F(DepositTest, ScreenShowsTheFirstAddressWithTagAndExpiryAndCopiesOnTap)
{
    const QDateTime expiry(QDate(2025, 3, 1), QTime(14, 5));
    // Only the first of the three addresses has a tag and an expiry, so the tag and the expiry
    // line also show which entry the page took.
    script->addresses.insert(QStringLiteral("XRP/Ripple XRP"),
                             {address(QStringLiteral("rLHzPsX6oXkzU2qL12kHCH8G8cnZv1rBJh"), QStringLiteral("1234567"), expiry),
                              address(QStringLiteral("rSecondAddress")), address(QStringLiteral("rThirdAddress"))});
    script->addresses.insert(QStringLiteral("XBT/Bitcoin"), {address(QStringLiteral("bc1q-bitcoin"))});
    Deposit page(state, services());
    page.resize(900, 700);
    page.show();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page.assetPicker()->comboBox()->count() == 3; }));
    EXPECT_EQ(page.assetPicker()->comboBox()->itemText(2), QStringLiteral("XRP"));
    EXPECT_EQ(page.assetPicker()->comboBox()->itemData(2).toString(), QStringLiteral("XRP"));
    EXPECT_FALSE(page.addressBlock()->isVisible());
    EXPECT_FALSE(page.generateButton()->isVisible());

    // The test emits the picker's signal itself instead of operating the combo box, so only the
    // page's reaction to a choice is exercised.
    emit page.assetPicker()->chosen(2);
    answer(1);
    ASSERT_EQ(page.methodPicker()->comboBox()->count(), 1);
    // Index -1 means nothing is preselected: the user has to pick the method even when there is
    // only one, and no address is requested before that.
    EXPECT_EQ(page.methodPicker()->comboBox()->currentIndex(), -1);
    emit page.methodPicker()->chosen(0);
    answer(2);
    settle();

    auto *text = page.findChild<CopyableText *>(QStringLiteral("depositAddressText"));
    auto *tag = page.findChild<CopyableText *>(QStringLiteral("depositTagText"));
    auto *tagCode = page.findChild<QrCodeWidget *>(QStringLiteral("depositTagQr"));
    auto *expiryLine = page.findChild<QLabel *>(QStringLiteral("depositExpiry"));
    ASSERT_TRUE(text && tag && tagCode && expiryLine);
    EXPECT_EQ(text->text(), QStringLiteral("rLHzPsX6oXkzU2qL12kHCH8G8cnZv1rBJh")) << "only the first of three addresses";
    // findChildren also counts hidden widgets, so two means that just the first address and its
    // tag were built.
    EXPECT_EQ(page.findChildren<CopyableText *>().size(), 2);
    EXPECT_EQ(tagCode->text(), QStringLiteral("1234567"));
    EXPECT_EQ(expiryLine->text(), QStringLiteral("Expire Date: 2025-03-01 14:05:00.000"));

    // Cleared first, so text left over from an earlier copy cannot satisfy the check.
    QGuiApplication::clipboard()->clear();
    QTest::mouseClick(tag, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("1234567")) << "a tap on the tag copies the tag";
    QTest::mouseClick(text, Qt::LeftButton);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("rLHzPsX6oXkzU2qL12kHCH8G8cnZv1rBJh"));

    // An address without tag and expiry: the block has neither.
    emit page.assetPicker()->chosen(0);
    EXPECT_FALSE(page.addressBlock()->isVisible());
    answer(3);
    emit page.methodPicker()->chosen(0);
    answer(4);
    settle();
    EXPECT_TRUE(page.addressBlock()->isVisible());
    // findChild would also find a hidden widget. A null result means that the tag code of the XRP
    // address no longer exists on the page, not merely that it is out of sight.
    EXPECT_FALSE(page.findChild<QrCodeWidget *>(QStringLiteral("depositTagQr")));
    EXPECT_FALSE(page.findChild<QLabel *>(QStringLiteral("depositExpiry")));
    EXPECT_FALSE(page.generateButton()->isVisible());
}

// ETH starts without an address: request 2 returns an empty list and brings up the button, request
// 3 generates the address, and the button goes away again.
TEST_F(DepositTest, GenerateButtonOnlyWhileTheMethodCanMakeAnAddressAndNoneExists)
{
    script->generated.insert(QStringLiteral("ETH/Ether (Hex)"), {address(QStringLiteral("0xfresh"))});
    Deposit page(state, services());
    page.show();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page.assetPicker()->comboBox()->count() == 3; }));
    emit page.assetPicker()->chosen(1);
    answer(1);
    emit page.methodPicker()->chosen(0);
    answer(2);
    ASSERT_TRUE(page.generateButton()->isVisible());
    QTest::mouseClick(page.generateButton(), Qt::LeftButton);
    // Request 3 is still waiting at the gate here, so this is the state a user sees during
    // generation.
    EXPECT_FALSE(page.generateButton()->isEnabled()) << "one generation at a time";
    EXPECT_EQ(script->requests.last(), QStringLiteral("addresses ETH/Ether (Hex) new=true"));
    answer(3);
    settle();
    EXPECT_FALSE(page.generateButton()->isVisible());
    auto *text = page.findChild<CopyableText *>(QStringLiteral("depositAddressText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("0xfresh"));
}

namespace {

// What the user can read of the address block right now: the visible code texts.
QStringList visibleCodeTexts(const QWidget &page)
{
    QStringList texts;
    for (const CopyableText *text : page.findChildren<CopyableText *>()) {
        if (text->isVisible())
            texts.append(text->text());
    }
    for (const QrCodeWidget *code : page.findChildren<QrCodeWidget *>()) {
        if (code->isVisible())
            texts.append(QStringLiteral("qr:") + code->text());
    }
    return texts;
}

} // namespace

// The user switches deposit method while the new method's address is on its way, and then to a method
// whose address request fails. At no moment may the previous method's address, QR code or "Generate
// Address" button be on screen under the new choice: money sent there can be lost.
TEST_F(DepositTest, StoryASwitchedMethodNeverShowsThePreviousMethodsAddressOrButton)
{
    script->assets.append(ExchangeAsset(QStringLiteral("currency"), QStringLiteral("USDT"), 8, 4, QStringLiteral("enabled")));
    // All three methods can generate an address, so a hidden button in this test is never
    // explained by the method lacking that ability.
    script->methods.insert(QStringLiteral("USDT"), {method(QStringLiteral("Tether USD (ERC20)"), true),
                                                    method(QStringLiteral("Tether USD (TRC20)"), true),
                                                    method(QStringLiteral("Tether USD (SPL)"), true)});
    script->addresses.insert(QStringLiteral("USDT/Tether USD (ERC20)"), {address(QStringLiteral("0xerc20-address"))});
    script->addresses.insert(QStringLiteral("USDT/Tether USD (TRC20)"), {address(QStringLiteral("Ttrc20-address"))});
    script->failingAddresses.append(QStringLiteral("USDT/Tether USD (SPL)"));
    // Scripted so that a wrongly sent generation would succeed and show this address, instead of
    // passing unnoticed as an empty answer.
    script->generated.insert(QStringLiteral("USDT/Tether USD (ERC20)"), {address(QStringLiteral("0xgenerated-erc20"))});
    // Puts a plain page underneath, so the check that the deposit page is still current after the
    // failure means something.
    navigator->replace(new QWidget);
    auto *page = new Deposit(state, services());
    auto closed = navigator->push(page);
    stack.resize(900, 800);
    stack.show();
    ASSERT_TRUE(TestAsync::spinUntil([&] { return page->assetPicker()->comboBox()->count() == 4; }));
    auto *failure = page->findChild<QLabel *>(QStringLiteral("depositFailure"));
    ASSERT_TRUE(failure);

    emit page->assetPicker()->chosen(3);
    answer(1);
    emit page->methodPicker()->chosen(0); // ERC20
    answer(2);
    settle();
    EXPECT_EQ(visibleCodeTexts(*page), (QStringList{QStringLiteral("0xerc20-address"), QStringLiteral("qr:0xerc20-address")}));

    // TRC20 asked (3): while it loads nothing of ERC20 is left to read, scan or press.
    emit page->methodPicker()->chosen(1);
    // Nothing is answered here. The events only give the page time to update itself while request
    // 3 stays pending.
    settle();
    EXPECT_TRUE(visibleCodeTexts(*page).isEmpty()) << visibleCodeTexts(*page).join(u',').toStdString();
    EXPECT_FALSE(page->addressBlock()->isVisible());
    EXPECT_FALSE(page->generateButton()->isVisible());
    answer(3);
    settle();
    EXPECT_EQ(visibleCodeTexts(*page), (QStringList{QStringLiteral("Ttrc20-address"), QStringLiteral("qr:Ttrc20-address")}));

    // Back to ERC20, which now has no address: its "Generate Address" shows once its answer came (5).
    script->addresses[QStringLiteral("USDT/Tether USD (ERC20)")] = {};
    emit page->methodPicker()->chosen(0);
    answer(4);
    settle();
    ASSERT_TRUE(page->generateButton()->isVisible());

    // SPL asked (5): the ERC20 button goes at once, so no press can generate an ERC20 address now.
    emit page->methodPicker()->chosen(2);
    settle();
    EXPECT_FALSE(page->generateButton()->isVisible());
    // Both routes are tried: a click on the hidden button and a direct call. The flow itself must
    // refuse while no method counts as chosen, because hiding the button does not guard the call.
    QTest::mouseClick(page->generateButton(), Qt::LeftButton);
    page->flow()->generateAddress();
    EXPECT_FALSE(script->requests.join(u'|').contains(QStringLiteral("new=true"))) << script->requests.join(u'|').toStdString();

    // SPL's request fails: an error, and still no address of any other method.
    answer(5);
    settle();
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(), QStringLiteral("The deposit address could not be loaded. Choose the method again to retry."));
    EXPECT_TRUE(visibleCodeTexts(*page).isEmpty()) << visibleCodeTexts(*page).join(u',').toStdString();
    EXPECT_FALSE(page->generateButton()->isVisible());
    EXPECT_EQ(navigator->current(), page);

    // Choosing TRC20 again clears the error and shows TRC20's own address.
    emit page->methodPicker()->chosen(1);
    // The error must go as soon as the new choice is made, before any answer. This request is
    // number 6 only because neither attempt above sent a generation.
    EXPECT_FALSE(failure->isVisible());
    answer(6);
    settle();
    EXPECT_EQ(visibleCodeTexts(*page), (QStringList{QStringLiteral("Ttrc20-address"), QStringLiteral("qr:Ttrc20-address")}));
}

// Runs the same checks in English and German. In each round requests 1 and 2 load the tagged XRP
// address, 3 and 4 the untagged XBT one.
TEST_F(DepositTest, EachCodeIsLabelledWithItsTextACopyButtonAndTheTagIsSaidToBeRequired)
{
    for (const bool german : {false, true}) {
        SCOPED_TRACE(german ? "de" : "en");
        // Set before the page is created, so the page is built in this language. TearDown restores
        // the language that was active before the test.
        AppLocalizations::setCurrent(german ? AppLocalizations::german() : AppLocalizations::english());
        // Copying the script also copies the pointer to its gate, so the gate is replaced. With
        // the serial back at 0, both rounds number their requests from 1 and do not touch the
        // fixture's script.
        auto local = std::make_shared<DepositScript>(*script);
        local->gate = std::make_shared<ManualDelay>();
        local->serial = 0;
        local->addresses.insert(QStringLiteral("XRP/Ripple XRP"), {address(QStringLiteral("rLHzPsX6oXkzU2qL12kHCH8G8cnZv1rBJh"), QStringLiteral("1234567"))});
        local->addresses.insert(QStringLiteral("XBT/Bitcoin"), {address(QStringLiteral("bc1q-bitcoin"))});
        auto localState = std::make_shared<MainState>(std::make_shared<DepositConnector>(user(), world, local), client(), user(), options());
        Deposit page(localState, services());
        page.resize(900, 900);
        page.show();
        ASSERT_TRUE(TestAsync::spinUntil([&] { return page.assetPicker()->comboBox()->count() == 3; }));
        // The fixture's answer() releases from the fixture's own gate, so this round needs its own
        // helper. As there, a failed ASSERT leaves only the lambda.
        auto release = [&](int n) {
            ASSERT_EQ(local->gate->releaseOnly(milliseconds(n)), 1);
            settle();
        };
        emit page.assetPicker()->chosen(2);
        release(1);
        emit page.methodPicker()->chosen(0);
        release(2);
        settle();

        struct Code
        {
            // The common start of four object names: "depositTag" leads to depositTagLabel,
            // depositTagQr, depositTagText and depositTagCopy.
            const char *name;
            QString heading;
            QString text;
        };
        const std::vector<Code> codes{{"depositAddress", german ? QStringLiteral("Adresse") : QStringLiteral("Address"),
                                       QStringLiteral("rLHzPsX6oXkzU2qL12kHCH8G8cnZv1rBJh")},
                                      {"depositTag", QStringLiteral("Tag / Memo"), QStringLiteral("1234567")}};
        for (const Code &code : codes) {
            SCOPED_TRACE(code.name);
            const QString name = QString::fromLatin1(code.name);
            auto *heading = page.findChild<QLabel *>(name + QStringLiteral("Label"));
            auto *qr = page.findChild<QrCodeWidget *>(name + QStringLiteral("Qr"));
            auto *text = page.findChild<CopyableText *>(name + QStringLiteral("Text"));
            auto *copy = page.findChild<QPushButton *>(name + QStringLiteral("Copy"));
            ASSERT_TRUE(heading && qr && text && copy);
            EXPECT_TRUE(heading->isVisible() && text->isVisible() && copy->isVisible());
            EXPECT_EQ(heading->text(), code.heading);
            EXPECT_EQ(qr->text(), code.text);
            EXPECT_EQ(text->text(), code.text);
            // Top to bottom: the heading, the code, its text, its copy button.
            EXPECT_LT(heading->geometry().bottom(), qr->geometry().top());
            // geometry() is relative to the parent widget, so these comparisons hold only while
            // the four widgets share one parent.
            EXPECT_LT(qr->geometry().bottom(), text->geometry().top());
            EXPECT_LT(text->geometry().bottom(), copy->geometry().top());
            QGuiApplication::clipboard()->clear();
            QTest::mouseClick(copy, Qt::LeftButton);
            EXPECT_EQ(QGuiApplication::clipboard()->text(), code.text);
            // Read after the click: the button confirms the copy by changing its own label.
            EXPECT_EQ(copy->text(), german ? QStringLiteral("Kopiert") : QStringLiteral("Copied"));
        }
        auto *required = page.findChild<QLabel *>(QStringLiteral("depositTagRequired"));
        ASSERT_TRUE(required);
        EXPECT_TRUE(required->isVisible());
        EXPECT_EQ(required->text(), german ? QStringLiteral("Der Tag ist erforderlich: Sende ihn zusammen mit der Adresse, sonst kann die Einzahlung verloren gehen.")
                                           : QStringLiteral("The tag is required: send it together with the address, or the deposit can be lost."));

        // An address without a tag says nothing about one.
        emit page.assetPicker()->chosen(0);
        release(3);
        emit page.methodPicker()->chosen(0);
        release(4);
        settle();
        // The address label proves that the block was built, so the missing tag widgets are not
        // just the result of an empty page.
        EXPECT_TRUE(page.findChild<QLabel *>(QStringLiteral("depositAddressLabel")));
        EXPECT_FALSE(page.findChild<QLabel *>(QStringLiteral("depositTagLabel")));
        EXPECT_FALSE(page.findChild<QLabel *>(QStringLiteral("depositTagRequired")));
    }
}

// Renders each code to an image and has an independent program read it, which checks the drawn
// pixels and not only the text stored in the widget. Without that program the test is skipped, not
// failed.
TEST(QrCodeTest, RenderedCodeDecodesToTheText)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty())
        GTEST_SKIP() << "zbarimg (zbar-tools, installed by scripts/setup) is missing";
    QTemporaryDir dir;
    // The samples differ in their characters: lower case with digits, digits alone as in a tag,
    // and mixed case, where losing the case would change the text.
    for (const QString &text : {QStringLiteral("bc1qxdsh4sdd29h6ldehz0se5c61asq8cgwyjf2y3z"), QStringLiteral("1234567"),
                                QStringLiteral("0x3f5CE5FBFe3E9af3971dD833D26bA9b5C936f0bE")}) {
        SCOPED_TRACE(text.toStdString());
        QrCodeWidget code(text);
        ASSERT_TRUE(code.isValid());
        // Each round overwrites the same file. The save below is therefore an ASSERT: if it
        // failed, the decoder could read the previous image.
        const QString file = dir.filePath(QStringLiteral("code.png"));
        ASSERT_TRUE(code.render(QrCodeWidget::kSize).save(file));
        QProcess process;
        // With --raw zbarimg prints the data without the symbology name in front, and -q drops its
        // summary, so the output can be compared directly.
        process.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), file});
        ASSERT_TRUE(process.waitForFinished(20000));
        // trimmed() removes the line break that zbarimg prints after the data.
        EXPECT_EQ(QString::fromUtf8(process.readAllStandardOutput()).trimmed(), text);
    }
}

