/*
 * Shows desktop notifications by sending an asynchronous Notify call over the session bus. The
 * reply brings the id the service chose, under which the payload is stored; an ActionInvoked
 * signal later carries that id, and the payload found for it is logged. Without a session bus,
 * showing ends in a log line.
 */
#include "notify/notification_service.h"

#include "core/debug_log.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusMessage>
#include <QPointer>
#include <QVariantMap>

QDebug operator<<(QDebug debug, const LocalNotification &n)
{
    QDebugStateSaver saver(debug);
    // Only nospace() is set: by default the texts print in quotes, and the line break in a body
    // appears escaped.
    debug.nospace() << "LocalNotification{id: " << n.id << ", title: " << n.title << ", body: " << n.body
                    << ", payload: " << n.payload << "}";
    return debug;
}

NotificationService::NotificationService(QObject *parent) : QObject(parent)
{
    // The subscription is tried only here; an object built without a bus does not subscribe later.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                    SLOT(onActionInvoked(uint, QString)));
}

QList<QVariant> NotificationService::notifyArguments(const LocalNotification &notification)
{
    QString appName = QCoreApplication::applicationName();
    if (appName.isEmpty())
        appName = QStringLiteral("Tavolin");
    // "default" is the action a click on the notification's body triggers.
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open")};
    // Order and types both matter, as D-Bus matches a call by its signature: the explicit uint and
    // qint32 give the id and the timeout the integer types Notify declares.
    return {appName,
            uint(0), // a new notification, replacing none
            QString(),
            notification.title,
            notification.body,
            actions,
            QVariantMap(),
            qint32(-1)}; // the service's own display time
}

void NotificationService::showLocalNotification(const LocalNotification &notification)
{
    debugLog(QStringLiteral("Showing local notification"));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        debugLog(QStringLiteral("No session bus: notification not shown"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    call.setArguments(notifyArguments(notification));
    // The watcher is a child of this object, so it is deleted with it if no reply has come by
    // then.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
    // Copied because the reply arrives after this method has returned, when the caller's
    // notification may be gone.
    const QString payload = notification.payload;
    QPointer<NotificationService> self(this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [self, payload](QDBusPendingCallWatcher *w) {
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            debugLog(QStringLiteral("Notification not shown: ") + reply.error().message());
        else if (self)
            self->payloads_.insert(reply.value(), payload);
        // Deletion is deferred because the watcher is still emitting the signal that runs this
        // lambda.
        w->deleteLater();
    });
}

void NotificationService::onActionInvoked(uint id, const QString &action)
{
    const auto found = payloads_.constFind(id);
    if (found == payloads_.constEnd())
        return; // another application's notification
    debugLog(QStringLiteral("notificationTapBackground: ") + action + QStringLiteral(" ") + *found);
}
