#pragma once
// The one thing the price-change check asks of the desktop: show a notification. Fire and forget:
// the check relies on nothing that comes back, so a desktop without a notification service changes
// nothing in it. Tests put a recording fake behind the interface.
#include <QDebug>
#include <QString>

struct LocalNotification
{
    int id = 0;
    QString title;
    QString body;
    // What a tap hands back to the application: the position's id in decimal digits.
    QString payload;

    bool operator==(const LocalNotification &) const = default;
};

QDebug operator<<(QDebug debug, const LocalNotification &notification);

class LocalNotifier
{
public:
    virtual ~LocalNotifier() = default;
    virtual void showLocalNotification(const LocalNotification &notification) = 0;
};
