#pragma once
// Signature and parameter texts of private BingX requests. The signature is the lower-case hex
// HMAC-SHA256 of the query text and travels only in the relay's "sign" field: the relayed data text
// is exactly the signed query, without the signature.
//   Q = orderQuery(symbol, side, amountText, T);  S = sign(secret, Q);  data = Q
#include <QString>

class BingXSigner
{
public:
    // 64 lower-case hex digits of HMAC-SHA256 keyed with the UTF-8 secret over the UTF-8 text.
    static QString sign(const QString &apiSecret, const QString &text);

    // "timestamp=" + T (GET /openApi/spot/v1/account/balance).
    static QString balanceQuery(const QString &timestamp);
    // "symbol=..&side=..&type=MARKET&quantity=..&timestamp=T" (POST /openApi/spot/v1/trade/order); side as passed.
    static QString orderQuery(const QString &symbol, const QString &side, const QString &quantityText,
                              const QString &timestamp);
    // "symbol=..&orderId=..&timestamp=T" (GET /openApi/spot/v1/trade/query).
    static QString orderInfoQuery(const QString &symbol, const QString &orderId, const QString &timestamp);
};
