#pragma once
// Signature and parameter texts of private BingX and Bitrue requests, which both exchanges shape
// alike. The signature is the lower-case hex HMAC-SHA256 of the query text and travels only in the
// relay's "sign" field: the relayed data text is exactly the signed query, without the signature.
//   Q = orderQuery(symbol, side, amountText, T);  S = sign(secret, Q);  data = Q
// Bitrue's connector passes Q through percentEncodeNonAscii first; BingX sends it as built.
//
// Paths: BingX GET /openApi/spot/v1/account/balance, POST /openApi/spot/v1/trade/order,
// GET /openApi/spot/v1/trade/query; Bitrue GET /api/v1/account, POST and GET /api/v1/order.
#include <QString>

class HexQuerySigner
{
public:
    // 64 lower-case hex digits of HMAC-SHA256 keyed with the UTF-8 secret over the UTF-8 text.
    static QString sign(const QString &apiSecret, const QString &text);

    // The text with every byte outside ASCII written as %XX (upper-case hex) of its UTF-8 form; ASCII
    // stays byte for byte, '%', '&' and '=' included. Binance and Bitrue check a signature against the
    // query as it travels in the URL, where non-ASCII text is always percent-encoded: a value such as
    // the symbol "１２３４５６" must be signed and relayed in that form.
    static QString percentEncodeNonAscii(const QString &text);

    // "timestamp=" + T (the balance request).
    static QString balanceQuery(const QString &timestamp);
    // "symbol=..&side=..&type=MARKET&quantity=..&timestamp=T" (a market order); side as passed.
    static QString orderQuery(const QString &symbol, const QString &side, const QString &quantityText,
                              const QString &timestamp);
    // "symbol=..&orderId=..&timestamp=T" (an order query).
    static QString orderInfoQuery(const QString &symbol, const QString &orderId, const QString &timestamp);
};

using BingXSigner = HexQuerySigner;
using BitrueSigner = HexQuerySigner;
