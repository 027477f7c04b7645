// A tour of every screen: each is opened the way the application opens it (the openers, the main
// window's tabs, the account cards) over the fakes, in both themes at a narrow and a wide window, and
// no label or button may show its text cut: too small for its text, or reaching outside a widget
// that holds it. One case per screen, theme and width, so a failure names the screen.
//
// With TAVOLIN_TOUR_SHOTS set to a folder, every case also saves what the window shows there as
// <screen>_<theme>_<width>.png, for a developer to look at every screen at once (run under
// `xvfb-run -a` with QT_QPA_PLATFORM=xcb for the real fonts' rendering).
#include "api_key_openers.h"
#include "account_fixture.h"
#include "real_kraken.h"

#include "api/exchanges/kraken_api.h"
#include "fakes/fake_kraken.h"
#include "l10n/app_localizations.h"
#include "model/history_entity.h"
#include "model/order.h"
#include "model/ticker_info.h"
#include "model/ticker_info_package.h"
#include "support/cut_widgets.h"
#include "ui/account/check_your_inbox.h"
#include "ui/account/forgot_password.h"
#include "ui/account/sign_up.h"
#include "ui/keys/api_key_tutorial.h"
#include "ui/keys/cloud_sync_api_key.h"
#include "ui/kit/run_for.h"
#include "ui/kit/screen_openers.h"
#include "ui/packages/package_info_buy_page.h"
#include "ui/portfolio/add_asset.h"
#include "ui/portfolio/add_selected_asset.h"
#include "ui/profile/connected_clients.h"
#include "ui/profile/manage_profiles_page.h"
#include "ui/profile/settings.h"
#include "ui/shell/bottom_bar_screen.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_notifier.h"
#include "ui/trading/reccuring_detail.h"
#include "ui/wallet/add_wallet_asset.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <functional>

namespace {

class ScreenTourTest;

struct Screen
{
    const char *name;
    std::function<void(ScreenTourTest &)> open;
};

struct TourCase
{
    int screen;
    bool dark;
    int width;
};

const QList<Screen> &screens();

// The application's look as the test main left it, put back after each case.
struct SavedLook
{
    QString style;
    QString styleSheet;
    QPalette palette;
    QFont font;
};

class ScreenTourTest : public AccountFixture, public ::testing::WithParamInterface<TourCase>
{
public:
    void SetUp() override
    {
        AccountFixture::SetUp();
        ShellPages::resetFactory(); // the real pages of the main window
        previousTexts = &AppLocalizations::current();
        AppLocalizations::setCurrent(AppLocalizations::english());

        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        look = SavedLook{QApplication::style()->name(), app->styleSheet(), QApplication::palette(), QApplication::font()};
        ColorNotifier::shared().setIsDark(GetParam().dark);
        applyTheme(*app, ColorNotifier::shared());

        // The real Kraken connector over the fake exchange: balances, open orders and trades to show.
        kraken.attachTo(backend);
        world->keysStored.insert(QStringLiteral("kraken"));
        KrakenOptions o;
        o.urlOpener = [](const QUrl &) {};
        o.delay = ManualDelay::source(delay);
        auto connector = realKrakenOverFakes(kraken, backend, store, user(), o);
        ASSERT_NE(connector, nullptr);
        state = std::make_shared<MainState>(connector, client(), user(), options());
        tour = services();
        tour.openers = ShellOpeners::make();

        navigator->reset(new QLabel(QStringLiteral("root")));
        stack.resize(GetParam().width, GetParam().width > 1000 ? 1000 : 720);
        stack.show();
    }

    void TearDown() override
    {
        navigator->reset(new QLabel(QStringLiteral("root")));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
        delete app->findChild<QObject *>(QStringLiteral("tavolinThemeBinding"), Qt::FindDirectChildrenOnly);
        ColorNotifier::shared().setIsDark(false);
        app->setStyleSheet(look.styleSheet);
        QApplication::setStyle(QStyleFactory::create(look.style));
        QApplication::setPalette(look.palette);
        QApplication::setFont(look.font);
        AppLocalizations::setCurrent(*previousTexts);
        AccountFixture::TearDown();
    }

    // Puts the page in place of everything: how sign-in and the main window come.
    void show(QWidget *page) { navigator->reset(page); }

    // Opens a screen the way a screen asks the openers for it.
    void open(QCoro::Task<QVariant> push)
    {
        runFor(&pusher, std::move(push), [](const QVariant &) {});
    }

    // Pushes a page that its own folder opens.
    void push(QWidget *page) { open(navigator->push(page)); }

    void tab(int index)
    {
        // The tour's user has no key pair: the real openers would push the key screen over the tab.
        ScreenServices tabs = tour;
        tabs.openers = std::make_shared<ApiKeyOpenersSeen>(&keyScreensAsked);
        QWidget *window = tabs.opens().makeMainWindow(tabs, state);
        show(window);
        auto *main = qobject_cast<BottomBarScreen *>(window);
        ASSERT_NE(main, nullptr);
        main->changeTab(index);
    }

    Order position(int index) const { return Order::fromJson(backend.positions.value(QStringLiteral("Kraken")).at(index)); }
    QList<Order> positions() const { return Order::fromJsonList(backend.positions.value(QStringLiteral("Kraken"))); }
    TickerInfo ticker(int index) const { return TickerInfo::fromJson(backend.tickers.value(QStringLiteral("Kraken")).at(index)); }
    HistoryEntity closedTrade(int index) const
    {
        return HistoryEntity::fromJson(backend.history.value(QStringLiteral("Kraken")).at(index));
    }
    TickerInfoPackage package() const { return TickerInfoPackage::fromJson(backend.packages.at(0)); }

    // Runs the loads a screen starts until the fakes hear nothing new: its waits are let go a few times
    // (periodic reloads would wait again for good), its answers are laid out.
    void settle()
    {
        QElapsedTimer total;
        total.start();
        QElapsedTimer quiet;
        quiet.start();
        qsizetype heard = -1;
        int releases = 0;
        while (total.elapsed() < 4000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const qsizetype traffic = backend.server().requestCount() + kraken.server().requestCount();
            if (traffic != heard) {
                heard = traffic;
                quiet.restart();
            } else if (delay->pending() > 0 && releases < 3) {
                ++releases;
                delay->release();
                quiet.restart();
            } else if (quiet.elapsed() > 80) {
                break;
            }
        }
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        }
    }

    using AccountFixture::navigator;

    FakeKraken kraken;
    std::shared_ptr<MainState> state;
    // What the screens are built on: the fixture's services with the application's openers.
    ScreenServices tour;
    int keyScreensAsked = 0;
    QObject pusher;
    const AppLocalizations *previousTexts = nullptr;
    SavedLook look;
};

const QList<Screen> &screens()
{
    using T = ScreenTourTest;
    static const QList<Screen> all{
        // Before sign-in.
        {"SignIn", [](T &t) { t.show(t.tour.opens().makeSignIn(t.tour)); }},
        {"SignUp", [](T &t) { t.show(new SignUp(QString(), QString(), t.tour)); }},
        {"ForgotPassword", [](T &t) { t.show(new ForgotPassword(QString(), t.tour)); }},
        {"CheckYourInbox", [](T &t) { t.show(new CheckYourInbox(t.state, t.tour)); }},
        // The main window's tabs.
        {"PortfolioTab", [](T &t) { t.tab(ShellPages::portfolio); }},
        {"TradeTab", [](T &t) { t.tab(ShellPages::trade); }},
        {"AssetsTab", [](T &t) { t.tab(ShellPages::assets); }},
        {"HistoryTab", [](T &t) { t.tab(ShellPages::history); }},
        {"ProfileTab", [](T &t) { t.tab(ShellPages::profile); }},
        {"NotificationsTab", [](T &t) { t.tab(ShellPages::notifications); }},
        // Every opener.
        {"BuyTicker", [](T &t) { t.open(t.tour.opens().openBuy(t.tour, t.state, t.ticker(0))); }},
        {"BuyPick", [](T &t) { t.open(t.tour.opens().openBuy(t.tour, t.state, std::nullopt)); }},
        {"Sell", [](T &t) { t.open(t.tour.opens().openSell(t.tour, t.state, t.position(0))); }},
        {"PositionDetails",
         [](T &t) {
             t.open(t.tour.opens().openPositionDetails(t.tour, t.state,
                                                                 std::make_shared<Order>(t.position(1))));
         }},
        {"ChartOfPosition",
         [](T &t) {
             ChartRequest request;
             request.order = t.position(0);
             request.mainState = t.state;
             request.kaufdatum = t.position(0).kaufdatum;
             t.open(t.tour.opens().openChart(t.tour, request));
         }},
        {"ChartOfTicker",
         [](T &t) {
             ChartRequest request;
             request.tickerInfo = t.ticker(1);
             request.mainState = t.state;
             t.open(t.tour.opens().openChart(t.tour, request));
         }},
        {"OpenOrders",
         [](T &t) {
             t.open(t.tour.opens().openOpenOrders(t.tour, t.state, std::nullopt, std::nullopt));
         }},
        {"OpenOrdersOfTicker",
         [](T &t) {
             t.open(t.tour.opens().openOpenOrders(t.tour, t.state, t.ticker(0), std::nullopt));
         }},
        {"TradeHistory", [](T &t) { t.open(t.tour.opens().openTradeHistory(t.tour, t.state)); }},
        {"AssetPackages", [](T &t) { t.open(t.tour.opens().openAssetPackages(t.tour, t.state)); }},
        {"HelpfulLinks", [](T &t) { t.open(t.tour.opens().openHelpfulLinks(t.tour, t.state)); }},
        {"HistoryDetails",
         [](T &t) { t.open(t.tour.opens().openHistoryDetails(t.tour, t.state, t.closedTrade(0))); }},
        {"BatchSell", [](T &t) { t.open(t.tour.opens().openBatchSell(t.tour, t.state, t.positions())); }},
        {"RealizeLosses",
         [](T &t) { t.open(t.tour.opens().openRealizeLosses(t.tour, t.state, t.positions())); }},
        {"Deposit", [](T &t) { t.open(t.tour.opens().openDeposit(t.tour, t.state)); }},
        {"Withdraw", [](T &t) { t.open(t.tour.opens().openWithdraw(t.tour, t.state)); }},
        {"ApiKeys", [](T &t) { t.open(t.tour.opens().openApiKeys(t.tour, t.state)); }},
        {"WalletAssets", [](T &t) { t.open(t.tour.opens().openWalletAssets(t.tour, t.state)); }},
        {"AboutApp", [](T &t) { t.open(t.tour.opens().openAboutApp(t.tour, t.state)); }},
        {"Faq", [](T &t) { t.open(t.tour.opens().openFaq(t.tour)); }},
        // Pages their own folder opens.
        {"CloudSyncApiKey",
         [](T &t) {
             t.push(new CloudSyncApiKey(t.state, QStringLiteral("Kraken"), QStringLiteral("key"), QStringLiteral("secret"),
                                        t.tour));
         }},
        {"ApiKeyTutorial", [](T &t) { t.push(new ApiKeyTutorial(t.state, QStringLiteral("Kraken"), t.tour)); }},
        {"AddAsset", [](T &t) { t.push(new AddAsset(t.state, t.tour)); }},
        {"AddSelectedAsset", [](T &t) { t.push(new AddSelectedAsset(t.state, QStringLiteral("XBT"), 0.25, t.tour)); }},
        {"Settings", [](T &t) { t.push(new Settings(t.state, t.tour)); }},
        {"ManageProfiles", [](T &t) { t.push(new ManageProfilesPage(t.state, t.tour)); }},
        {"ConnectedClients", [](T &t) { t.push(new ConnectedClients(t.navigator.get())); }},
        {"PackageInfoBuy", [](T &t) { t.push(new PackageInfoBuyPage(t.package(), t.state, t.tour)); }},
        {"RecurringDetail", [](T &t) { t.push(new ReccuringDetail(t.state, t.ticker(0), t.tour)); }},
        {"AddWalletAsset", [](T &t) { t.push(new AddWalletAsset(t.state, t.tour)); }},
    };
    return all;
}

std::string caseName(const TourCase &c)
{
    return std::string(screens().at(c.screen).name) + (c.dark ? "_dark_" : "_light_") + std::to_string(c.width);
}

std::vector<TourCase> allCases()
{
    std::vector<TourCase> cases;
    for (int screen = 0; screen < screens().size(); ++screen)
        for (const bool dark : {false, true})
            for (const int width : {900, 1600})
                cases.push_back({screen, dark, width});
    return cases;
}

TEST_P(ScreenTourTest, NoTextIsCut)
{
    const TourCase c = GetParam();
    screens().at(c.screen).open(*this);
    if (HasFatalFailure())
        return;
    settle();

    const QString folder = qEnvironmentVariable("TAVOLIN_TOUR_SHOTS");
    if (!folder.isEmpty()) {
        QDir().mkpath(folder);
        stack.grab().save(QDir(folder).filePath(QString::fromStdString(caseName(c)) + QStringLiteral(".png")));
    }

    // A top snackbar (a notice a screen raised while loading) slides in from above the window and lies
    // outside it while it moves; its own tests look at it.
    for (QWidget *snack : stack.findChildren<QWidget *>(QStringLiteral("topSnackBar")))
        snack->hide();
    EXPECT_NE(navigator->current(), nullptr);
    EXPECT_EQ(CutWidgets::cutTexts(&stack), QStringList()) << caseName(c);
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, ScreenTourTest, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<TourCase> &info) { return caseName(info.param); });

} // namespace
