#include "api/exchanges/hex_query_signer.h"

#include "api/exchanges/hmac_signature.h"

QString HexQuerySigner::sign(const QString &apiSecret, const QString &text)
{
    return HmacSignature::hexHmacSha256(apiSecret, text);
}

QString HexQuerySigner::balanceQuery(const QString &timestamp)
{
    return QStringLiteral("timestamp=") + timestamp;
}

QString HexQuerySigner::orderQuery(const QString &symbol, const QString &side, const QString &quantityText,
                                  const QString &timestamp)
{
    return QStringLiteral("symbol=") + symbol + QStringLiteral("&side=") + side + QStringLiteral("&type=MARKET")
           + QStringLiteral("&quantity=") + quantityText + QStringLiteral("&timestamp=") + timestamp;
}

QString HexQuerySigner::orderInfoQuery(const QString &symbol, const QString &orderId, const QString &timestamp)
{
    return QStringLiteral("symbol=") + symbol + QStringLiteral("&orderId=") + orderId
           + QStringLiteral("&timestamp=") + timestamp;
}
