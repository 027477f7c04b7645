#pragma once
// The share button of a detail screen: captures the marked area as a PNG and offers it through the
// share sheet. One share at a time; a press while busy is ignored, and busy ends however the share
// ended (no picture, a failed write, a failed share).
#include "ui/widgets/share_sheet.h"

#include <QPointer>
#include <QToolButton>

#include <memory>
#include <optional>

class ShareAction : public QToolButton
{
    Q_OBJECT
public:
    static inline const QString kKey = QStringLiteral("shareAction");

    // area: what to capture (the owner's marked area). sheet: nullptr takes the installed one. folder:
    // where the pictures go; empty takes ShareFlow::defaultFolder().
    explicit ShareAction(QWidget *area, std::shared_ptr<ShareSheet> sheet = nullptr, QString folder = {},
                         QWidget *parent = nullptr);

    bool busy() const { return busy_; }
    // The last shared file, for tests and the log.
    const std::optional<QString> &lastShared() const { return lastShared_; }

    void startShare();

    // The area as a PNG at the screen's pixel ratio; nothing when there is nothing to capture.
    static std::optional<QByteArray> capture(QWidget *area);

private:
    void setBusy(bool busy);
    void applyColours();

    QPointer<QWidget> area_;
    std::shared_ptr<ShareSheet> sheet_;
    QString folder_;
    bool busy_ = false;
    std::optional<QString> lastShared_;
};
