/*
 * Turns a NavigationAction into text for strings and debug output.
 */
#include "ui/widgets/navigation_action.h"

QString toString(NavigationAction action)
{
    switch (action) {
    case NavigationAction::boughtSuccessfully:
        return QStringLiteral("NavigationAction.boughtSuccessfully");
    }
    return {};
}

QDebug operator<<(QDebug debug, NavigationAction action)
{
    // Restores the caller's quoting setting, which noquote() changes below.
    QDebugStateSaver saver(debug);
    debug.noquote() << toString(action);
    return debug;
}
