#pragma once
// Signature and parameter texts of private Binance requests. The signature is the lower-case hex
// HMAC-SHA256 of the query text; it travels twice: appended to the data text as "&signature=..." and
// in the relay's "sign" field.
//   Q = orderQuery(symbol, side, NumberFormat::shortest(amount), T);
//   S = sign(secret, Q);  data = signedData(Q, S)
#include <QByteArray>
#include <QString>

class BinanceSigner
{
public:
    // 64 lower-case hex digits of HMAC-SHA256 keyed with the UTF-8 secret over the UTF-8 text.
    static QString sign(const QString &apiSecret, const QString &text);
    static QString bytesToHex(const QByteArray &bytes);

    // "timestamp=" + T (GET /api/v3/account).
    static QString accountQuery(const QString &timestamp);
    // "symbol=..&side=<SIDE upper case>&type=MARKET&quantity=..&timestamp=T" (POST /api/v3/order). The
    // symbol goes in as it travels, non-ASCII percent-encoded (HexQuerySigner::percentEncodeNonAscii),
    // since Binance signs that form.
    static QString orderQuery(const QString &symbol, const QString &side, const QString &quantityText,
                              const QString &timestamp);
    // query + "&signature=" + signature: the relayed data text.
    static QString signedData(const QString &query, const QString &signature);
};
