/*
 * Checks the main window as a whole, with its outside effects replaced by the callbacks in
 * MyAppServices: the due check, the installer download and the first screen. A test fills in the
 * callbacks it needs, moves the struct into the window and then reads counters and flags that the
 * callbacks captured by reference, so those locals are declared before the app and outlive it. The
 * check and the download return QCoro tasks whose effects may arrive only through the event loop,
 * so tests spin that loop before they judge the outcome.
 */
#include "app/my_app.h"
#include "app_config.h"
#include "core/debug_log.h"
#include "ui/nav/navigator.h"
#include "ui/theme/color_notifier.h"

#include "support/async.h"

#include <QAction>
#include <QCoro/QCoroTimer>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QStackedWidget>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

QAction *findAction(QWidget *root, const QString &name)
{
    return root->findChild<QAction *>(name);
}

} // namespace

TEST(MyApp, MenuBarHoldsOrdersAndHelpMenus)
{
    MyApp app(MyAppServices{});
    const auto menus = app.menuBar()->actions();
    ASSERT_EQ(menus.size(), 2);
    EXPECT_EQ(menus.at(0)->text(), QStringLiteral("&Orders"));
    EXPECT_EQ(menus.at(1)->text(), QStringLiteral("&Help"));
    ASSERT_NE(findAction(&app, QStringLiteral("openOrdersAction")), nullptr);
    EXPECT_EQ(findAction(&app, QStringLiteral("openOrdersAction"))->text(), QStringLiteral("&Offene Orders"));
    EXPECT_EQ(findAction(&app, QStringLiteral("updateAction"))->text(), QStringLiteral("&Update"));
}

TEST(MyApp, UpdateShowsProgressBarUntilTheDownloadEnds)
{
    bool release = false;
    int calls = 0;
    MyAppServices services;
    services.downloadInstaller = [&]() -> QCoro::Task<std::optional<QString>> {
        ++calls;
        // The flag goes in as a pointer parameter because parameters are copied into the
        // coroutine's frame. This inner lambda is a temporary that dies at the end of the return
        // statement, so anything it captured would dangle after the first suspension.
        return [](bool *r) -> QCoro::Task<std::optional<QString>> {
            while (!*r)
                co_await QCoro::sleepFor(std::chrono::milliseconds(1));
            co_return std::nullopt; // a failed download still ends the bar
        }(&release);
    };
    MyApp app(std::move(services));
    app.show();
    EXPECT_FALSE(app.progressBar()->isVisible());

    DebugLog::Capture log;
    // The handler runs inside trigger() up to its first suspension, so the flag, the bar, the log
    // line and the call count are checked without spinning.
    findAction(&app, QStringLiteral("updateAction"))->trigger();
    EXPECT_TRUE(app.downloading());
    EXPECT_TRUE(app.progressBar()->isVisible());
    EXPECT_TRUE(log.contains(QStringLiteral("Starting download")));
    EXPECT_EQ(calls, 1);

    release = true;
    ASSERT_TRUE(TestAsync::spinUntil([&] { return !app.downloading(); }));
    EXPECT_FALSE(app.progressBar()->isVisible());
    EXPECT_TRUE(log.contains(QStringLiteral("Downloading finished")));
}

TEST(MyApp, StartUpCheckDownloadsWithoutProgressBarWhenDue)
{
    int downloads = 0;
    MyAppServices services;
    services.shouldCheckForUpdate = []() -> QCoro::Task<bool> { co_return true; };
    services.downloadInstaller = [&]() -> QCoro::Task<std::optional<QString>> {
        ++downloads;
        return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
    };
    MyApp app(std::move(services));
    ASSERT_TRUE(TestAsync::spinUntil([&] { return downloads == 1; }));
    EXPECT_FALSE(app.downloading());
}

TEST(MyApp, FailingPreferencesStoreStartsNoDownload)
{
    int downloads = 0;
    MyAppServices services;
    services.shouldCheckForUpdate = []() -> QCoro::Task<bool> {
        // Because of the co_return below, this lambda is a coroutine: the exception is stored in
        // the task and reaches whoever awaits it. Without that line it would be thrown straight
        // out of the call.
        throw std::runtime_error("store unavailable");
        co_return true;
    };
    services.downloadInstaller = [&]() -> QCoro::Task<std::optional<QString>> {
        ++downloads;
        return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
    };
    MyApp app(std::move(services));
    // A condition that is never true lets the event loop run for the whole limit, which gives an
    // unwanted download time to start.
    TestAsync::spinUntil([] { return false; }, 50);
    EXPECT_EQ(downloads, 0);
}

#ifndef Q_OS_WIN
// The installer is a Windows package: on this desktop neither the 30-day check nor "&Update" may
// download or open it; both open the download page in the browser instead.
TEST(MyApp, UpdatesOpenTheDownloadPageAndDownloadNothing)
{
    struct Case
    {
        const char *name;
        bool due;
        bool pressUpdate;
        int pagesOpened;
    };
    // Pages add up per trigger: a due check opens one at the start and the menu item one more, so
    // both together give 2.
    const Case cases[] = {
        {"check due", true, false, 1},
        {"check not due", false, false, 0},
        {"menu item", false, true, 1},
        {"check due and menu item", true, true, 2},
    };
    for (const Case &c : cases) {
        int downloads = 0;
        QList<QUrl> opened;
        MyAppServices services;
        const bool due = c.due;
        services.shouldCheckForUpdate = [due]() -> QCoro::Task<bool> { co_return due; };
        installPlatformUpdate(
            services,
            [&]() -> QCoro::Task<std::optional<QString>> {
                ++downloads;
                return []() -> QCoro::Task<std::optional<QString>> { co_return QStringLiteral("/tmp/x.msix"); }();
            },
            [&](const QUrl &url) { opened.append(url); });
        MyApp app(std::move(services));
        TestAsync::spinUntil([] { return false; }, 50); // the start-up check runs
        if (c.pressUpdate)
            findAction(&app, QStringLiteral("updateAction"))->trigger();
        EXPECT_EQ(downloads, 0) << c.name;
        EXPECT_FALSE(app.downloading()) << c.name;
        // This window is never shown, so isVisible() would be false whatever the bar's state;
        // isVisibleTo() tells whether it would show along with its window.
        EXPECT_FALSE(app.progressBar()->isVisibleTo(&app)) << c.name;
        ASSERT_EQ(opened.size(), c.pagesOpened) << c.name;
        for (const QUrl &url : opened)
            EXPECT_EQ(url, QUrl(QString::fromUtf8(AppConfig::downloadPageUrl))) << c.name;
    }
}
#endif

TEST(MyApp, FirstScreenIsTheRootOfTheWindowsNavigator)
{
    MyAppServices services;
    QPointer<QWidget> first;
    Navigator *handedOver = nullptr;
    services.firstScreen = [&](Navigator *navigator) {
        handedOver = navigator;
        first = new QWidget;
        return first.data();
    };
    MyApp app(std::move(services));
    ASSERT_NE(app.navigator(), nullptr);
    EXPECT_EQ(app.navigator()->stack(), app.applicationArea());
    EXPECT_EQ(app.navigator()->depth(), 1);
    EXPECT_EQ(app.navigator()->current(), first.data());
    EXPECT_EQ(handedOver, app.navigator()) << "the first screen pushes and replaces on the window's navigator";

    // A pushed screen shows above the first one, and popping returns to it.
    auto *next = new QWidget;
    // The page is on the stack as soon as push() returns, before anyone awaits the task; the task
    // is kept to receive the 7 given to pop().
    QCoro::Task<QVariant> pushed = app.navigator()->push(next);
    EXPECT_EQ(app.applicationArea()->currentWidget(), next);
    EXPECT_TRUE(app.navigator()->pop(QVariant(7)));
    EXPECT_EQ(TestAsync::await(std::move(pushed)).toInt(), 7);
    EXPECT_EQ(app.applicationArea()->currentWidget(), first.data());
}

TEST(MyApp, MenuBarFollowsTheThemesMenuStyle)
{
    ColorNotifier &colors = ColorNotifier::shared();
    // The notifier is shared by the whole process, so the mode found here is put back for later
    // tests.
    const bool wasDark = colors.isDark();
    MyApp app(MyAppServices{});
    // Three steps give at least two real changes from either starting mode: from dark, the first
    // sets nothing new, then light and dark follow.
    for (const bool dark : {true, false, true}) {
        colors.setIsDark(dark);
        EXPECT_EQ(app.menuBar()->styleSheet(), colors.getMenuStyle()) << "dark " << dark;
    }
    colors.setIsDark(wasDark);
    // The labels stay white on the menu bar's slate in both modes.
    EXPECT_TRUE(app.menuBar()->styleSheet().contains(QStringLiteral("#1e293b"), Qt::CaseInsensitive));
    EXPECT_TRUE(app.menuBar()->styleSheet().contains(QStringLiteral("#ffffff"), Qt::CaseInsensitive));
}
