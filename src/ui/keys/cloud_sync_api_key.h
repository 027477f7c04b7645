#pragma once
// Leaves an encrypted copy of one exchange's key pair on the backend service. The pair is enciphered
// on the device under the account password, so the service only ever holds the cipher text; API-key
// management can take the copy over later (on another device or profile) under the same password.
//
// Key and secret go up exactly as the form held them; nothing is checked here.
#include "ui/kit/screen_services.h"

#include <QString>
#include <QWidget>

#include <memory>

class MainState;
class QLabel;
class QPushButton;

class CloudSyncApiKey : public QWidget
{
    Q_OBJECT
public:
    static inline const QString kUploadButton = QStringLiteral("encryptAndSaveToCloud");

    CloudSyncApiKey(std::shared_ptr<MainState> mainState, QString exchangeName, QString apiKey, QString apiSecret,
                    ScreenServices services, QWidget *parent = nullptr);

    QLabel *titleLabel() const { return title_; }
    QPushButton *uploadButton() const { return upload_; }
    bool uploading() const { return uploading_; }

    // Enciphers and uploads; on success tells the user and closes, on failure stays open silently.
    void upload();

private:
    void applyColours();

    std::shared_ptr<MainState> mainState_;
    QString exchangeName_;
    QString apiKey_;
    QString apiSecret_;
    ScreenServices services_;
    bool uploading_ = false;
    QLabel *title_ = nullptr;
    QWidget *card_ = nullptr;
    QLabel *text_ = nullptr;
    QPushButton *upload_ = nullptr;
};
