/*
 * Writes the query texts of signed Binance requests and computes their signature. The text must be
 * complete before sign runs, and signedData comes last, since the signature cannot cover itself.
 */
#include "api/exchanges/binance_signer.h"

#include "api/exchanges/hex_query_signer.h"
#include "api/exchanges/hmac_signature.h"

QString BinanceSigner::sign(const QString &apiSecret, const QString &text)
{
    return HmacSignature::hexHmacSha256(apiSecret, text);
}

QString BinanceSigner::bytesToHex(const QByteArray &bytes)
{
    return HmacSignature::bytesToHex(bytes);
}

QString BinanceSigner::accountQuery(const QString &timestamp)
{
    return QStringLiteral("timestamp=") + timestamp;
}

QString BinanceSigner::orderQuery(const QString &symbol, const QString &side, const QString &quantityText,
                                  const QString &timestamp)
{
    // For BTCUSDT, buy, 0.5 and 1700000000000 this gives
    // "symbol=BTCUSDT&side=BUY&type=MARKET&quantity=0.5&timestamp=1700000000000". Any change to
    // the text after signing makes the signature invalid.
    return QStringLiteral("symbol=") + HexQuerySigner::percentEncodeNonAscii(symbol) + QStringLiteral("&side=")
           + side.toUpper() + QStringLiteral("&type=MARKET&quantity=") + quantityText + QStringLiteral("&timestamp=") + timestamp;
}

QString BinanceSigner::signedData(const QString &query, const QString &signature)
{
    return query + QStringLiteral("&signature=") + signature;
}
