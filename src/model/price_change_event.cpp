/*
 * Builds one quote and prints it; the constructor fixes the spread once and no setter changes it
 * later.
 */
#include "model/price_change_event.h"

#include "model/model_support.h"

#include <cmath>

// The equality test comes first because two equal infinities would subtract to NaN. Ask 101.5 and
// bid 101.0 give 0.5, as does the reverse.
PriceChangeEvent::PriceChangeEvent(double ask, double bid, double change)
    : ask_(ask), bid_(bid), spread_(ask == bid ? 0.0 : std::abs(ask - bid)), change_(change)
{
}

QString PriceChangeEvent::toString() const
{
    using ModelText::real;
    return QStringLiteral("PriceChangeEvent{ask: ") + real(ask_) + QStringLiteral(", bid: ") + real(bid_)
           + QStringLiteral(", spread: ") + real(spread_) + QStringLiteral(", change: ") + real(change_) + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const PriceChangeEvent &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
