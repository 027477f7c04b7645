/*
 * Holds the process-wide share sheet and the desktop way of sharing. The sheet is created on first
 * request, so installing nullptr makes the next shared() build a new desktop one.
 */
#include "ui/widgets/share_sheet.h"

#include "core/debug_log.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QUrl>

#include <stdexcept>

namespace {
std::shared_ptr<ShareSheet> &slot()
{
    static std::shared_ptr<ShareSheet> sheet;
    return sheet;
}
} // namespace

std::shared_ptr<ShareSheet> ShareSheet::shared()
{
    if (!slot())
        slot() = std::make_shared<DesktopShareSheet>();
    return slot();
}

void ShareSheet::setShared(std::shared_ptr<ShareSheet> sheet)
{
    slot() = std::move(sheet);
}

QCoro::Task<void> DesktopShareSheet::shareFile(QString filePath, QString subject)
{
    const QImage image(filePath);
    if (image.isNull())
        throw std::runtime_error("the picture to share cannot be read");
    QGuiApplication::clipboard()->setImage(image);
    debugLog(subject + QStringLiteral(": picture copied to the clipboard"));
    // By now the picture is on the clipboard, so a folder that does not open is logged and not
    // thrown.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(filePath).absolutePath())))
        debugLog(QStringLiteral("The folder of the shared picture could not be opened"));
    // Makes this function a coroutine, so the throw above is delivered through the task.
    co_return;
}
