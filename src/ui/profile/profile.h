#pragma once
// The Profile tab: who is signed in and which version runs, and the way to everything about the
// account and the device: local profiles, API keys, settings, wallets, connected clients, sign-out and
// the information pages.
#include "ui/kit/screen_services.h"

#include <QVariant>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>

class AppTitleWidget;
class MainState;
class QLabel;

class Profile : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeaderHeight = 190;
    static constexpr int kMaxWidth = 600;
    static inline const QString kProfilesButton = QStringLiteral("profilesButton");
    static inline const QString kWalletAssetsButton = QStringLiteral("walletAssetsButton");
    static inline const QString kConnectedClientsButton = QStringLiteral("connectedClientsButton");
    static inline const QString kSignoutButton = QStringLiteral("signoutButton");
    static inline const QString kPrivacyButton = QStringLiteral("privacyPolicyButton");
    static inline const QString kTermsButton = QStringLiteral("termsOfUseButton");

    Profile(std::shared_ptr<MainState> state, ScreenServices services, QWidget *parent = nullptr);

    QLabel *emailLabel() const { return email_; }
    QLabel *versionLabel() const { return version_; }

    void openManageProfiles();
    void openApiKeys();
    void openSettings();
    void openWalletAssets();
    void openConnectedClients();
    void openAboutApp();
    void openFaq();
    void signOut();

private:
    void push(QWidget *page);
    // Another folder's page, opened through the screen openers: the tab redraws once it is closed.
    void whenClosed(QCoro::Task<QVariant> shown);
    void refresh();
    void applyColours();

    std::shared_ptr<MainState> state_;
    ScreenServices services_;
    AppTitleWidget *title_ = nullptr;
    QWidget *header_ = nullptr;
    QLabel *email_ = nullptr;
    QLabel *version_ = nullptr;
    QWidget *footer_ = nullptr;
};
