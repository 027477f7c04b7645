/*
 * Formats a trade as a single text, which the stream operator passes on to debug output. Neither
 * function changes the trade, and fields that a connector left alone are printed with their start
 * values.
 */
#include "model/closed_trade.h"

#include "model/model_text.h"

QString ClosedTrade::toString() const
{
    using namespace ModelText;
    // The member dateTime hides the helper of the same name, so that call needs the ModelText
    // qualifier; the other helpers are found through the using directive.
    return QStringLiteral("ClosedTrade{txid: ") + txid + QStringLiteral(", ordertxid: ") + ordertxid
        + QStringLiteral(", postxid: ") + postxid + QStringLiteral(", pair: ") + pair + QStringLiteral(", time: ")
        + real(time) + QStringLiteral(", dateTime: ") + ModelText::dateTime(dateTime) + QStringLiteral(", type: ") + type
        + QStringLiteral(", ordertype: ") + ordertype + QStringLiteral(", price: ") + real(price)
        + QStringLiteral(", cost: ") + real(cost) + QStringLiteral(", fee: ") + real(fee) + QStringLiteral(", vol: ")
        + real(vol) + QStringLiteral(", margin: ") + real(margin) + QStringLiteral(", misc: ") + misc
        + QStringLiteral(", tradeId: ") + integer(tradeId) + QStringLiteral(", maker: ") + flag(maker) + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const ClosedTrade &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
