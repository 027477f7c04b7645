#pragma once
// Helpers the fake exchange hosts share.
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

} // namespace FakeExchangeSupport
