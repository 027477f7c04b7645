/*
 * Writes captured PNG bytes to a new temporary file and offers that file through a share sheet.
 * share() ends early without a picture, otherwise writes first and then awaits the sheet; an
 * exception from either step passes to whoever awaits the task.
 */
#include "ui/widgets/share_flow.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <stdexcept>

namespace ShareFlow {

QString defaultFolder()
{
    QString app = QCoreApplication::applicationName();
    if (app.isEmpty())
        app = QStringLiteral("tavolin");
    return QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(app + QStringLiteral("-share"));
}

QString writePicture(const QByteArray &png, const QString &folder)
{
    if (!QDir().mkpath(folder))
        throw std::runtime_error("the share folder cannot be created");
    QTemporaryFile file(QDir(folder).filePath(QStringLiteral("share-XXXXXX.png")));
    file.setAutoRemove(false); // the receiving application reads it after this returns
    if (!file.open())
        throw std::runtime_error("the share file cannot be created");
    // A short write counts as a failure, and the flush pushes buffered bytes out so that a late
    // write error is noticed before the path is handed on.
    if (file.write(png) != png.size() || !file.flush())
        throw std::runtime_error("the share file cannot be written");
    return file.fileName();
}

// The parameters are taken by value because the coroutine may outlive the caller's variables while
// it is suspended.
QCoro::Task<std::optional<QString>> share(std::optional<QByteArray> png, QString folder,
                                          std::shared_ptr<ShareSheet> sheet)
{
    if (!png || png->isEmpty())
        co_return std::nullopt;
    const QString path = writePicture(*png, folder);
    QCoro::Task<void> offering = sheet->shareFile(path, kSubject);
    co_await std::move(offering);
    co_return path;
}

} // namespace ShareFlow
