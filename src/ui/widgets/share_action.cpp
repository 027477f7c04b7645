/*
 * Captures a widget as PNG bytes on a click and hands them to ShareFlow::share. busy_ spans the
 * whole run: startShare() sets it, and the success and failure callbacks each clear it.
 */
#include "ui/widgets/share_action.h"

#include "core/debug_log.h"
#include "ui/kit/run_for.h"
#include "ui/widgets/share_flow.h"
#include "ui/widgets/shell_icons.h"
#include "ui/theme/color_notifier.h"

#include <QBuffer>
#include <QPixmap>

ShareAction::ShareAction(QWidget *area, std::shared_ptr<ShareSheet> sheet, QString folder, QWidget *parent)
    : QToolButton(parent), area_(area), sheet_(std::move(sheet)),
      folder_(folder.isEmpty() ? ShareFlow::defaultFolder() : std::move(folder))
{
    setObjectName(kKey);
    setToolTip(QStringLiteral("Share"));
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(22, 22));
    connect(this, &QToolButton::clicked, this, &ShareAction::startShare);
    applyColours();
    connect(&ColorNotifier::shared(), &ColorNotifier::changed, this, &ShareAction::applyColours);
}

std::optional<QByteArray> ShareAction::capture(QWidget *area)
{
    // area_ is a QPointer, so an area destroyed before the press arrives here as null.
    if (!area)
        return std::nullopt;
    // grab() renders at the device pixel ratio of the area's screen.
    const QPixmap picture = area->grab();
    // An area of zero size yields a null pixmap.
    if (picture.isNull())
        return std::nullopt;
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!picture.save(&buffer, "PNG"))
        return std::nullopt;
    return png;
}

void ShareAction::startShare()
{
    if (busy_)
        return;
    // Must come before the flow starts: set afterwards, it would leave the button disabled if a
    // callback had already run.
    setBusy(true);
    // Looked up at each press, so a sheet installed after this button was built is still used.
    std::shared_ptr<ShareSheet> sheet = sheet_ ? sheet_ : ShareSheet::shared();
    runFor(
        this, ShareFlow::share(capture(area_), folder_, sheet),
        [this](const std::optional<QString> &path) {
            // A run without a picture also ends here and clears lastShared_, while a failed run
            // leaves the earlier path.
            lastShared_ = path;
            setBusy(false);
        },
        [this](const std::exception &e) {
            debugLog(QStringLiteral("Sharing failed: ") + QString::fromUtf8(e.what()));
            setBusy(false);
        });
}

void ShareAction::setBusy(bool busy)
{
    busy_ = busy;
    setEnabled(!busy);
}

void ShareAction::applyColours()
{
    setIcon(ShellIcons::icon(ShellIcons::Kind::share, ColorNotifier::shared().textColor()));
}
