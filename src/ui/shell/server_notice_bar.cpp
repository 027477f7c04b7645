/*
 * Turns a status list into a notice and shows it for a limited time. The bar starts hidden;
 * showNotice() fills it, starts the single-shot timer and reveals it, and the timeout and the
 * button both end in dismiss().
 */
#include "ui/shell/server_notice_bar.h"

#include "l10n/app_localizations.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

std::optional<ServerNotice> ServerNoticeBar::noticeFor(const QList<ServerStatus> &statuses)
{
    if (statuses.isEmpty())
        return std::nullopt;
    const ServerStatus &first = statuses.first();
    // A status without a message still gives a notice, with empty text.
    return ServerNotice{first.message.value_or(QString()), first.isDismissible};
}

ServerNoticeBar::ServerNoticeBar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("serverNotice"));
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#serverNotice { background: #FFE2E8F0; }"
                                 "QLabel { color: #FF0F172A; }"
                                 "QPushButton { color: #FF0F172A; background: transparent; font-weight: bold; border: none; padding: 4px 10px; }"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    message_ = new QLabel(this);
    message_->setObjectName(QStringLiteral("serverNoticeMessage"));
    message_->setWordWrap(true);
    // The backend's text is shown as written: markup in it must not turn into links, images or
    // styling the bar was never meant to carry.
    message_->setTextFormat(Qt::PlainText);
    message_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(message_, 1);
    dismiss_ = new QPushButton(AppLocalizations::current().dismiss(), this);
    dismiss_->setObjectName(QStringLiteral("dismissNotice"));
    dismiss_->setCursor(Qt::PointingHandCursor);
    row->addWidget(dismiss_);
    timer_ = new QTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &ServerNoticeBar::dismiss);
    connect(dismiss_, &QPushButton::clicked, this, &ServerNoticeBar::dismiss);
    hide();
}

void ServerNoticeBar::showNotice(const ServerNotice &notice)
{
    message_->setText(notice.message);
    dismiss_->setVisible(notice.dismissible);
    // Starting a running timer restarts it, so a second notice gets its full 3,600,000 ms and not
    // the rest of the first one's.
    timer_->start(std::chrono::duration_cast<std::chrono::milliseconds>(kShownFor));
    show();
}

void ServerNoticeBar::dismiss()
{
    // A click can come long before the timeout; stopping leaves no timer running behind a hidden
    // bar.
    timer_->stop();
    hide();
}
