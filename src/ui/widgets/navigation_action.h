#pragma once
// What a screen closes with when its caller must react, e.g. a buy screen after a successful buy.
#include <QDebug>
#include <QMetaType>
#include <QString>

enum class NavigationAction { boughtSuccessfully };

// "NavigationAction.boughtSuccessfully".
QString toString(NavigationAction action);
QDebug operator<<(QDebug debug, NavigationAction action);

Q_DECLARE_METATYPE(NavigationAction)
