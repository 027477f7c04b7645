#pragma once
// Local notifications through the freedesktop notification service (org.freedesktop.Notifications on
// the session bus). The call is asynchronous; a missing service or a refused call ends in a log line
// and nothing else.
//
// The service numbers notifications itself, so the check's own id (0 to 399) is not sent; the payload
// is kept per service id so that a tapped notification can be logged with it (no screen consumes it).
#include "notify/local_notifier.h"

#include <QHash>
#include <QObject>

class NotificationService : public QObject, public LocalNotifier
{
    Q_OBJECT
public:
    static inline const QString kService = QStringLiteral("org.freedesktop.Notifications");
    static inline const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
    static inline const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

    explicit NotificationService(QObject *parent = nullptr);

    void showLocalNotification(const LocalNotification &notification) override;

    // The arguments of the Notify call, in the order the service expects them.
    static QList<QVariant> notifyArguments(const LocalNotification &notification);

private slots:
    void onActionInvoked(uint id, const QString &action);

private:
    QHash<uint, QString> payloads_;
};
