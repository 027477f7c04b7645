#pragma once
// The form factor of the window, which screens use to choose their layout.
#include <QDebug>
#include <QSizeF>
#include <QString>

enum class ScreenType { Desktop, Tablet, Phone, Watch };

class VelmoraSize
{
public:
    // By the shorter side of the window in logical pixels: above 900 Desktop, above 600 Tablet, above 300
    // Phone, otherwise (also for a side that is not a number) Watch.
    static ScreenType getFormFactor(const QSizeF &windowSize);
};

// "ScreenType.Desktop" etc.
QString toString(ScreenType type);
QDebug operator<<(QDebug debug, ScreenType type);
