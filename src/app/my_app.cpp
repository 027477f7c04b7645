#include "app/my_app.h"

#include "app_config.h"
#include "core/debug_log.h"
#include "ui/nav/navigator.h"
#include "ui/kit/run_for.h"
#include "ui/theme/color_notifier.h"
#include "l10n/app_localizations.h"
#include "ui/widgets/app_feedback.h"
#include "ui/widgets/dialogs.h"
#include "ui/widgets/money_action_guard.h"
#include "ui/widgets/money_outcome.h"
#include "ui/widgets/snack_bar.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QProgressBar>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

void installPlatformUpdate(MyAppServices &services,
                           std::function<QCoro::Task<std::optional<QString>>()> downloadInstaller,
                           std::function<void(const QUrl &)> openUrl)
{
#ifdef Q_OS_WIN
    Q_UNUSED(openUrl);
    services.downloadInstaller = std::move(downloadInstaller);
    services.openDownloadPage = {};
#else
    // The installer package is a Windows one: here an update is the user's own download from the page.
    Q_UNUSED(downloadInstaller);
    services.downloadInstaller = {};
    services.openDownloadPage = [openUrl = std::move(openUrl)] {
        if (openUrl)
            openUrl(QUrl(QString::fromUtf8(AppConfig::downloadPageUrl)));
    };
#endif
}

namespace {

QString pick(const QString &english, const QString &german)
{
    return AppLocalizations::current().localeName().startsWith(QLatin1String("de")) ? german : english;
}

} // namespace

MyApp::MyApp(MyAppServices services, QWidget *parent) : QWidget(parent), services_(std::move(services))
{
    quitDeadline_.setSingleShot(true);
    connect(&quitDeadline_, &QTimer::timeout, this, [this] { tellAndLeave(true); });
    setWindowTitle(QStringLiteral("Tavolin"));
    if (services_.feedbackPresenter)
        AppFeedback::setPresenter(services_.feedbackPresenter);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    menuBar_ = new QMenuBar(this);
    menuBar_->setObjectName(QStringLiteral("menuBar"));
    menuBar_->setNativeMenuBar(false);
    buildMenuBar();
    column->addWidget(menuBar_);

    progressBar_ = new QProgressBar(this);
    progressBar_->setObjectName(QStringLiteral("downloadProgress"));
    progressBar_->setRange(0, 0); // indeterminate
    progressBar_->setTextVisible(false);
    progressBar_->setFixedHeight(4);
    progressBar_->setStyleSheet(QStringLiteral(
        "QProgressBar { border: none; border-radius: 0px; background: transparent; }"
        "QProgressBar::chunk { background-color: #FF3B30; border-radius: 0px; }"));
    progressBar_->setVisible(false); // hidden: takes no space
    column->addWidget(progressBar_);

    appArea_ = new QStackedWidget(this);
    appArea_->setObjectName(QStringLiteral("applicationArea"));
    column->addWidget(appArea_, 1);
    navigator_ = new Navigator(appArea_, this);
    if (services_.firstScreen)
        navigator_->replace(services_.firstScreen(navigator_));

    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            debugLog(QStringLiteral("App was resumed"));
    });

    if (services_.initImageCache)
        runFor(this, services_.initImageCache(), [] {});
    windowsUpdateCheck();
}

void MyApp::buildMenuBar()
{
    // The first slot of the menu bar is an empty place holder and shows nothing.
    auto *orders = menuBar_->addMenu(QStringLiteral("&Orders"));
    orders->setObjectName(QStringLiteral("ordersMenu"));
    auto *openOrders = orders->addAction(QStringLiteral("&Offene Orders"));
    openOrders->setObjectName(QStringLiteral("openOrdersAction")); // does nothing by design

    auto *help = menuBar_->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("helpMenu"));
    auto *update = help->addAction(QStringLiteral("&Update"));
    update->setObjectName(QStringLiteral("updateAction"));
    connect(update, &QAction::triggered, this, &MyApp::startUpdateFromMenu);

    styleMenuBar();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &MyApp::styleMenuBar);
}

void MyApp::styleMenuBar()
{
    menuBar_->setStyleSheet(ColorNotifier::shared().getMenuStyle());
}

void MyApp::showFeedback(FeedbackCallback onSubmit)
{
    AppFeedback::presenter()->show(this, std::move(onSubmit));
}

void MyApp::setDownloading(bool value)
{
    downloading_ = value;
    progressBar_->setVisible(value);
}

void MyApp::startUpdateFromMenu()
{
    if (services_.openDownloadPage) {
        debugLog(QStringLiteral("Opening the download page"));
        services_.openDownloadPage();
        return;
    }
    setDownloading(true);
    debugLog(QStringLiteral("Starting download"));
    downloadUpdate();
}

void MyApp::downloadUpdate()
{
    if (services_.openDownloadPage) {
        debugLog(QStringLiteral("Opening the download page"));
        services_.openDownloadPage();
        return;
    }
    if (!services_.downloadInstaller) {
        setDownloading(false);
        return;
    }
    runFor(
        this, services_.downloadInstaller(),
        [this](const std::optional<QString> &) {
            debugLog(QStringLiteral("Downloading finished"));
            setDownloading(false);
        },
        [this](const std::exception &) { setDownloading(false); });
}

void MyApp::windowsUpdateCheck()
{
    if (!services_.shouldCheckForUpdate)
        return;
    // A failing preferences store ends the check silently: no download, no message.
    runFor(
        this, services_.shouldCheckForUpdate(),
        [this](bool due) {
            if (due)
                downloadUpdate(); // leaves downloading false: no progress bar at start-up
        },
        [](const std::exception &) {});
}

void MyApp::closeEvent(QCloseEvent *event)
{
    if (quitState_ == QuitState::leaving || (quitState_ == QuitState::none && MoneyActions::shared().running() == 0)) {
        event->accept();
        return;
    }
    // Asked, waiting or telling already: one more close changes nothing.
    event->ignore();
    if (quitState_ != QuitState::none)
        return;
    quitState_ = QuitState::asking;
    MoneyActions::shared().takeTold(); // only what is told from here on is repeated before leaving
    const QString question =
        pick(QStringLiteral("An order is still on its way to the exchange. If you quit now, you may not learn whether it was "
                            "carried out.\n\nQuit anyway? Tavolin closes once the exchange has answered."),
             QStringLiteral("Eine Order ist noch auf dem Weg zur Börse. Wenn du jetzt beendest, erfährst du vielleicht nicht, "
                            "ob sie ausgeführt wurde.\n\nTrotzdem beenden? Tavolin schließt, sobald die Börse geantwortet hat."));
    QCoro::Task<std::optional<bool>> asked =
        showConfirmDialog(this, question, ColorNotifier::shared(), pick(QStringLiteral("Quit"), QStringLiteral("Beenden")));
    runFor(
        this, std::move(asked),
        [this](std::optional<bool> quit) {
            if (quit.value_or(false))
                waitForMoneyActions();
            else
                quitState_ = QuitState::none;
        },
        [this](const std::exception &) { quitState_ = QuitState::none; });
}

void MyApp::waitForMoneyActions()
{
    quitState_ = QuitState::waiting;
    debugLog(QStringLiteral("Quitting once %1 money action(s) have ended").arg(MoneyActions::shared().running()));
    quitWatch_ = connect(&MoneyActions::shared(), &MoneyActions::changed, this, &MyApp::moneyActionsChanged);
    if (MoneyActions::shared().running() > 0)
        showTopSnackbarMessage(pick(QStringLiteral("Tavolin closes once the exchange has answered."),
                                    QStringLiteral("Tavolin schließt, sobald die Börse geantwortet hat.")),
                               SnackBarType::info, this);
    moneyActionsChanged();
}

void MyApp::moneyActionsChanged()
{
    if (quitState_ != QuitState::waiting)
        return;
    const std::optional<QDeadlineTimer> deadline = MoneyActions::shared().deadline();
    if (!deadline) {
        tellAndLeave(false);
        return;
    }
    quitDeadline_.start(std::chrono::milliseconds(std::max<qint64>(0, deadline->remainingTime())));
}

void MyApp::tellAndLeave(bool deadlinePassed)
{
    if (quitState_ != QuitState::waiting)
        return;
    disconnect(quitWatch_);
    quitDeadline_.stop();
    quitState_ = QuitState::telling;
    QStringList told = MoneyActions::shared().takeTold();
    if (deadlinePassed && MoneyActions::shared().running() > 0) {
        debugLog(QStringLiteral("Quitting with %1 money action(s) unanswered").arg(MoneyActions::shared().running()));
        told.append(pick(QStringLiteral("The exchange has not answered yet. "), QStringLiteral("Die Börse hat noch nicht geantwortet. "))
                    + MoneyOutcomes::unknownText(MoneyAction::Order));
    }
    const auto leave = [this] {
        quitState_ = QuitState::leaving;
        close();
    };
    if (told.isEmpty()) {
        leave();
        return;
    }
    QCoro::Task<std::optional<QString>> shown =
        showInfoDialog(this, told.join(QStringLiteral("\n\n")), ColorNotifier::shared(), QStringLiteral("Tavolin"));
    runFor(this, std::move(shown), [leave](std::optional<QString>) { leave(); }, [leave](const std::exception &) { leave(); });
}
