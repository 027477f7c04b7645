#pragma once
// Signatures and parameter texts of private KuCoin requests.
//
// Every relayed KuCoin request carries two values made with the API secret: the request signature
// (Base64 HMAC-SHA256 of timestamp + method + path + body) and the signed passphrase (the same
// HMAC over the API passphrase setting). The backend turns them into KuCoin's headers.
//
// A relayed query (balances, order info) signs no query and no body:
//   S = sign(secret, prehash(T, "GET", path));  data = queryData(T, S)
// A market order signs the compact JSON body and relays its query form:
//   body = orderBody(clientOid, side, symbol, NumberFormat::shortest(amount));
//   S = sign(secret, prehash(T, "POST", "/api/v1/orders", JsonText::dumpString(body)));
//   data = orderData(T, S, body)
#include "core/json.h"

#include <QString>

class KucoinSigner
{
public:
    // Base64 (padded, 44 characters) of HMAC-SHA256 keyed with the UTF-8 secret over the UTF-8 text.
    static QString sign(const QString &apiSecret, const QString &text);

    // The passphrase as it travels: sign(apiSecret, passphrase).
    static QString signPassphrase(const QString &apiSecret, const QString &passphrase);

    // The signed text: timestamp + method + path (with its query, if any) + body, nothing between.
    static QString prehash(const QString &timestamp, const QString &method, const QString &path,
                           const QString &body = {});

    // "timestamp=" + T + "&signature=" + S: the data text of a relayed query.
    static QString queryData(const QString &timestamp, const QString &signature);

    // The market-order body, fields in this order: clientOid, side (lower case), symbol, type
    // "market", size. All values are texts.
    static Json orderBody(const QString &clientOid, const QString &side, const QString &symbol,
                          const QString &sizeText);

    // The members of a flat object as a URL query, in their order: each name and value encoded as a
    // query component (letters, digits and "-._~" kept, a space as '+', all else %XX of UTF-8). The
    // bytes are taken from the object itself, the same bytes JsonText::dumpString signs, so nothing
    // (not even a leading byte-order mark) is lost between the signed body and the relayed form.
    static QString queryForm(const Json &object);

    // queryData(T, S) + "&" + queryForm(body): the data text of a market order.
    static QString orderData(const QString &timestamp, const QString &signature, const Json &body);
};
