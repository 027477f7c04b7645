/*
 * Sorts a window into one of four form factors by its shorter side and turns the result into text,
 * which the debug operator reuses.
 */
#include "core/velmora_size.h"

#include <cmath>

ScreenType VelmoraSize::getFormFactor(const QSizeF &windowSize)
{
    const double w = windowSize.width();
    const double h = windowSize.height();
    // Tested before std::min, which returns its first argument when the second is NaN: a width of
    // 1000 with a NaN height would otherwise give Desktop.
    if (std::isnan(w) || std::isnan(h))
        return ScreenType::Watch;
    const double shortest = std::min(w, h);
    // The limits run from the largest down and are strict: 1200 x 700 is a Tablet, and so is a
    // shorter side of exactly 900.
    if (shortest > 900)
        return ScreenType::Desktop;
    if (shortest > 600)
        return ScreenType::Tablet;
    if (shortest > 300)
        return ScreenType::Phone;
    return ScreenType::Watch;
}

QString toString(ScreenType type)
{
    switch (type) {
    case ScreenType::Desktop:
        return QStringLiteral("ScreenType.Desktop");
    case ScreenType::Tablet:
        return QStringLiteral("ScreenType.Tablet");
    case ScreenType::Phone:
        return QStringLiteral("ScreenType.Phone");
    case ScreenType::Watch:
        return QStringLiteral("ScreenType.Watch");
    }
    return {};
}

QDebug operator<<(QDebug debug, ScreenType type)
{
    // Restores the caller's quoting and spacing settings when the operator returns.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << toString(type);
    return debug;
}
