#pragma once
// API-key management: one tab per exchange the backend lists, and one form for the exchange of the
// selected tab, where the user enters, tests and stores its key pair, deletes it, takes over a cloud
// copy or starts the upload of one. Closes with "key-set" after a successful save and with "deleted"
// after a delete; the back button returns nothing. The decisions live in ApiKeyController.
#include "ui/keys/api_key_controller.h"
#include "ui/kit/screen_services.h"

#include <QList>
#include <QWidget>

#include <memory>

class AppSkeletonizer;
class CircularProgressPulse;
class ProfileButton;
class QAction;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class SelectCurrencyWidget;

class ManageAPIKeys : public QWidget
{
    Q_OBJECT
public:
    // Object names of the controls without a test key of their own.
    static inline const QString kTutorialAction = QStringLiteral("openApiKeyTutorial");
    static inline const QString kPassphrase = QStringLiteral("kucoinPassphrase");
    static inline const QString kRelayLine = QStringLiteral("ipRestriction");
    static inline const QString kGetApiKeyHere = QStringLiteral("getApiKeyHere");
    static inline const QString kHowToSetup = QStringLiteral("howToSetupApiKey");
    static inline const QString kStatusLine = QStringLiteral("apiKeyStatus");
    static inline const QString kFormHeading = QStringLiteral("exchangeHeading");
    static inline const QString kConfirmDelete = QStringLiteral("confirmDeleteKey");
    static inline const QString kEyeHidden = QStringLiteral("showApiKeyValue");
    static inline const QString kStoreNotice = QStringLiteral("keyringNotice");

    ManageAPIKeys(std::shared_ptr<MainState> mainState, ScreenServices services, QWidget *parent = nullptr);

    const std::shared_ptr<ApiKeyController> &controller() const { return controller_; }
    QLineEdit *apiKeyField() const { return apiKey_; }
    QLineEdit *apiSecretField() const { return apiSecret_; }
    QAction *eyeButton() const { return eye_; }
    bool secretHidden() const { return secretHidden_; }
    QList<QPushButton *> tabs() const { return tabs_; }
    AppSkeletonizer *formSkeleton() const { return skeleton_; }

    // A tab was pressed.
    void loadTabData(int index);
    void save();
    // Opens the confirmation; Remove deletes.
    void askDelete();

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildForm();
    void rebuildTabs();
    void refresh();
    // The status line from the stored pair and the last key test (see ApiKeyRules::keyStatus).
    void showKeyStatus();
    void setFields(const ApiKeyPair &pair);
    void loadCloudSyncKeys();
    void loadExchangeSettings();
    void toggleSecret();
    void setSecretHidden(bool hidden);
    void deleteKey();
    void openTutorial();
    void openApiKeyPage();
    void openCloudSync();
    void applyColours();

    std::shared_ptr<MainState> mainState_;
    ScreenServices services_;
    std::shared_ptr<ApiKeyController> controller_;
    bool secretHidden_ = true;

    QWidget *panel_ = nullptr;
    QWidget *tabBar_ = nullptr;
    QHBoxLayout *tabRow_ = nullptr;
    QList<QPushButton *> tabs_;
    AppSkeletonizer *skeleton_ = nullptr;
    QLabel *storeLine_ = nullptr;
    QLabel *heading_ = nullptr;
    QLabel *apiKeyLabel_ = nullptr;
    QLineEdit *apiKey_ = nullptr;
    QLabel *apiSecretLabel_ = nullptr;
    QLineEdit *apiSecret_ = nullptr;
    QAction *eye_ = nullptr;
    QLabel *passphraseLabel_ = nullptr;
    QLineEdit *passphrase_ = nullptr;
    SelectCurrencyWidget *currency_ = nullptr;
    QLabel *relayLine_ = nullptr;
    QPushButton *getApiKeyHere_ = nullptr;
    QPushButton *howToSetup_ = nullptr;
    ProfileButton *deleteButton_ = nullptr;
    ProfileButton *saveButton_ = nullptr;
    QWidget *status_ = nullptr;
    QLabel *statusText_ = nullptr;
    QWidget *pulse_ = nullptr;
    QToolButton *export_ = nullptr;
};
