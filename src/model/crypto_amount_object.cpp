/*
 * Prints the amount and its cost as text, either as a string or into a debug stream.
 */
#include "model/crypto_amount_object.h"

#include "model/model_support.h"

QString CryptoAmountObject::toString() const
{
    return QStringLiteral("CryptoAmountObject{anzahlBase: ") + ModelText::real(anzahlBase) + QStringLiteral(", totalCost: ")
           + ModelText::real(totalCost) + QStringLiteral("}");
}

QDebug operator<<(QDebug debug, const CryptoAmountObject &value)
{
    // Puts the stream's quoting and spacing back on return.
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
