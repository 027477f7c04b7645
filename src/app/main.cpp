#include "api/backend_api.h"
#include "api/network_image_cache.h"
#include "app/command_line.h"
#include "app/my_app.h"
#include "app/shutdown.h"
#include "app_config.h"
#include "core/auth_util.h"
#include "core/debug_log.h"
#include "core/single_instance.h"
#include "l10n/app_localizations.h"
#include "l10n/qt_translations.h"
#include "storage/app_prefs.h"
#include "storage/key_storage.h"
#include "storage/local_auth.h"
#include "ui/account/login.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/shell/shell_openers.h"
#include "ui/theme/app_theme.h"
#include "ui/theme/color_notifier.h"
#include "ui/kit/ui_assets.h"
#include "ui/widgets/circular_coin_image.h"
#include "ui/widgets/password_auth_dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMessageBox>
#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace {

QCoro::Task<void> initImageCache()
{
    // The cache keeps its own sub-folder: its purge must never touch the user's documents.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    NetworkImageCache::instance().init(QDir(documents).filePath(QStringLiteral("tavolin_image_cache")));
    co_return;
}

QCoro::Task<bool> shouldCheckForUpdate()
{
    AppPrefs prefs;
    co_await prefs.init();
    co_return prefs.shouldCheckForUpdate();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication::setApplicationName(QStringLiteral("Tavolin"));
    QApplication::setOrganizationName(QStringLiteral("Tavolin"));
    QApplication::setApplicationVersion(QString::fromUtf8(AppConfig::appVersion));

    // Options first, before the application object connects to a window system: --help, --version and a
    // bad option answer in any terminal, and touch neither the lock nor the stores.
    const StartRequest request = CommandLine::parse(CommandLine::arguments(argc, argv));
    if (request.exitCode) {
        fputs(qPrintable(request.standardOutput), stdout);
        fputs(qPrintable(request.standardError), stderr);
        return *request.exitCode;
    }
    const AddressOverrides &addresses = request.addresses;

    QApplication app(argc, argv);
    AppLocalizations::setCurrent(AppLocalizations::forSystem());
    QtTranslations::install(app, AppLocalizations::current().localeName());

    // A second instance ends before it reads or writes anything: the secure store is one item that each
    // instance would write back whole, so two of them would lose each other's changes.
    SingleInstance instance(SingleInstance::defaultLockPath());
    if (!instance.tryAcquire()) {
        debugLog(QStringLiteral("Tavolin is already running: this start ends"));
        QMessageBox::information(nullptr, QStringLiteral("Tavolin"), AppLocalizations::current().alreadyRunning());
        return 0;
    }

    addresses.log();
    if (addresses.backendUrl || !addresses.exchangeHosts.isEmpty())
        ConnectorRegistry::setShared(addresses.connectorRegistry());
    if (addresses.placeholderImageUrl)
        CircularCoinImage::setPlaceholderUrl(QUrl(*addresses.placeholderImageUrl));

    ensureUiAssets();
    applyTheme(app, ColorNotifier::shared());

    MyAppServices services;
    services.initImageCache = initImageCache;
    services.shouldCheckForUpdate = shouldCheckForUpdate;
    installPlatformUpdate(
        services, [] { return BackendAPI::empty()->downloadAppFromWebsite(); },
        [](const QUrl &url) { QDesktopServices::openUrl(url); });
    ScreenServices screens;
    screens.backendOptions = addresses.backendOptions();
    screens.openers = ShellOpeners::make();
    services.firstScreen = [screens](Navigator *navigator) mutable {
        screens.navigator = navigator;
        return new Login(screens);
    };
    auto window = std::make_unique<MyApp>(std::move(services));

    // Sign-in and trading gates ask for the account password on the desktop.
    const auto &texts = AppLocalizations::current();
    AuthUtil::setAuthenticator(std::make_shared<PasswordAuthenticator>(
        KeyStorage(), std::make_shared<DialogPasswordPrompt>(window.get(), texts.pleaseAuthenticate(), texts.enterAPassword())));

    window->resize(1280, 800);
    window->show();
    const int result = QApplication::exec();
    // The window goes while the network is whole (its pages still save what they hold), then the
    // network managers, which must end before the application object.
    Shutdown::finish([&window] {
        AuthUtil::resetAuthenticator(); // its prompt names the window as parent
        window.reset();
    });
    return result;
}
