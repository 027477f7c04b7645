#pragma once
// Sharing a picture. Linux has no system share sheet, so the desktop implementation does what a user
// can continue from: it copies the picture to the clipboard and opens the folder that holds the file.
// Tests put a recording fake behind the interface.
#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

class ShareSheet
{
public:
    virtual ~ShareSheet() = default;
    // Completes when the picture was offered; throws when it could not be.
    virtual QCoro::Task<void> shareFile(QString filePath, QString subject) = 0;

    // The installed sheet (the desktop one unless a test replaced it); nullptr restores the desktop one.
    static std::shared_ptr<ShareSheet> shared();
    static void setShared(std::shared_ptr<ShareSheet> sheet);
};

class DesktopShareSheet : public ShareSheet
{
public:
    QCoro::Task<void> shareFile(QString filePath, QString subject) override;
};
