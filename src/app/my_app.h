#pragma once
// The root window: the menu bar, the download progress bar under it and the application area with
// its navigator. It owns the navigator and what lives as long as the window: the image cache set-up, the lifecycle
// observer and the update check.
#include "ui/widgets/feedback_overlay.h"

#include <QCoro/QCoroTask>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class Navigator;
class QCloseEvent;
class QMenuBar;
class QProgressBar;
class QStackedWidget;
class QUrl;

struct MyAppServices
{
    // Downloads and opens the installer; answers the written file or nothing when the download failed.
    std::function<QCoro::Task<std::optional<QString>>()> downloadInstaller;
    // Opens the web site's download page in the browser. When set, an update (the menu item and the
    // start-up check) does that instead of downloading anything.
    std::function<void()> openDownloadPage;
    // Decides (and records) whether this start runs the update download.
    std::function<QCoro::Task<bool>()> shouldCheckForUpdate;
    // Prepares the network image cache under the documents folder.
    std::function<QCoro::Task<void>()> initImageCache;
    // Builds the first screen of the application area; it gets the navigator it will live on.
    std::function<QWidget *(Navigator *navigator)> firstScreen;
    // Opens the user-feedback overlay; installed as the application's (AppFeedback). Empty: the overlay.
    std::shared_ptr<FeedbackPresenter> feedbackPresenter;
};

// The update road of this platform: Windows downloads the installer package and opens it (through
// downloadInstaller); every other desktop opens the download page (openUrl with the build's
// download-page address) and downloads and runs nothing by itself.
void installPlatformUpdate(MyAppServices &services,
                           std::function<QCoro::Task<std::optional<QString>>()> downloadInstaller,
                           std::function<void(const QUrl &)> openUrl);

class MyApp : public QWidget
{
    Q_OBJECT
public:
    explicit MyApp(MyAppServices services, QWidget *parent = nullptr);

    bool downloading() const { return downloading_; }
    QMenuBar *menuBar() const { return menuBar_; }
    QProgressBar *progressBar() const { return progressBar_; }
    QStackedWidget *applicationArea() const { return appArea_; }
    // The navigator of the application area: the first screen is its root; screens push and pop on it.
    Navigator *navigator() const { return navigator_; }

    // The "&Update" menu item: opens the download page, or shows the progress bar and starts one more
    // download.
    void startUpdateFromMenu();
    // Opens the download page, or starts the installer download and returns at once.
    void downloadUpdate();
    // The update check run once per start.
    void windowsUpdateCheck();
    // Opens the user-feedback overlay over the whole window (menu bar included); the feedback buttons
    // of the app bars reach the same presenter through AppFeedback.
    void showFeedback(FeedbackCallback onSubmit);

    // Closing while a money action runs asks first; once the user quits anyway, the window stays until
    // every running action has ended (or its deadline has passed), repeats what they told, and goes.
    enum class QuitState { none, asking, waiting, telling, leaving };
    QuitState quitState() const { return quitState_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void waitForMoneyActions();
    void moneyActionsChanged();
    void tellAndLeave(bool deadlinePassed);
    void setDownloading(bool value);
    void buildMenuBar();
    // The menu bar takes its colours from the theme and follows it when the mode changes.
    void styleMenuBar();

    MyAppServices services_;
    bool downloading_ = false;
    QMenuBar *menuBar_ = nullptr;
    QProgressBar *progressBar_ = nullptr;
    QStackedWidget *appArea_ = nullptr;
    Navigator *navigator_ = nullptr;
    QuitState quitState_ = QuitState::none;
    QTimer quitDeadline_;
    QMetaObject::Connection quitWatch_;
};
