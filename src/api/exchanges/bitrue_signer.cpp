/*
 * Builds the query texts that Bitrue's signed requests carry and computes the hex signature over
 * such a text. The builders join their parts exactly as given and percent-encode nothing.
 */
#include "api/exchanges/bitrue_signer.h"

#include "api/exchanges/hmac_signature.h"

QString BitrueSigner::sign(const QString &apiSecret, const QString &text)
{
    return HmacSignature::hexHmacSha256(apiSecret, text);
}

QString BitrueSigner::balanceQuery(const QString &timestamp)
{
    return QStringLiteral("timestamp=") + timestamp;
}

// With BTCUSDT, BUY, 0.5 and 1000 this gives
// "symbol=BTCUSDT&side=BUY&type=MARKET&quantity=0.5&timestamp=1000".
QString BitrueSigner::orderQuery(const QString &symbol, const QString &side, const QString &quantityText,
                                const QString &timestamp)
{
    return QStringLiteral("symbol=") + symbol + QStringLiteral("&side=") + side + QStringLiteral("&type=MARKET")
           + QStringLiteral("&quantity=") + quantityText + QStringLiteral("&timestamp=") + timestamp;
}

QString BitrueSigner::orderInfoQuery(const QString &symbol, const QString &orderId, const QString &timestamp)
{
    return QStringLiteral("symbol=") + symbol + QStringLiteral("&orderId=") + orderId
           + QStringLiteral("&timestamp=") + timestamp;
}
