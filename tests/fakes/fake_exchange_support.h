#pragma once
// Helpers the fake exchange hosts share.
#include "core/json.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <utility>

namespace FakeExchangeSupport {

// Decoded name/value pairs of a query or form text, in order; '+' reads as a space.
QList<std::pair<QString, QString>> decodeQuery(const QString &text);
// The value of the first field of that name, or an empty text.
QString field(const QList<std::pair<QString, QString>> &fields, const QString &name);
// The text before "&signature=...", and the signature itself (empty when there is none).
std::pair<QString, QString> splitSignature(const QString &data);

// A query text as it travels in a URL: every byte outside ASCII as %XX (upper-case hex), ASCII as it is.
// Binance and Bitrue check their signatures against this form.
QString onTheWire(const QString &text);

// A text member of a relay body, or an empty text when it is absent or no text.
QString text(const Json &body, const char *key);
// Whether the relay body's "sign" is the hex HMAC-SHA256 of its "data" under secret.
bool hexSigned(const Json &relayBody, const QString &secret);
// The same over the data's onTheWire() form.
bool hexSignedOnTheWire(const Json &relayBody, const QString &secret);
// A placed order as the fakes keep it: the decoded query fields as texts, plus "orderId" (integer).
Json orderRecord(const QList<std::pair<QString, QString>> &fields, qint64 orderId);
// {"asset", "free", "locked"}, all texts, as Binance, BingX and Bitrue list balances.
Json balanceRecord(const QString &asset, const QString &free, const QString &locked);

} // namespace FakeExchangeSupport
