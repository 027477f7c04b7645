/*
 * Prints a user by e-mail address; the debug operator reuses the same text.
 */
#include "model/user.h"

QString User::toString() const { return QStringLiteral("User{email: ") + email + QLatin1Char('}'); }

QDebug operator<<(QDebug debug, const User &user)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << user.toString();
    return debug;
}
