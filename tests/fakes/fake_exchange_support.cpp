/*
 * Turns query texts, relay bodies and signatures into forms the fake exchanges can compare and
 * store. A typical check splits the signature off, decodes the remaining fields and keeps them as
 * an order record, while the signature helpers recompute the HMAC over the still encoded data.
 * Missing input gives empty texts instead of errors.
 */
#include "fakes/fake_exchange_support.h"

#include "api/exchanges/hmac_signature.h"

#include <QStringDecoder>

namespace FakeExchangeSupport {

QList<std::pair<QString, QString>> decodeQuery(const QString &text)
{
    QList<std::pair<QString, QString>> fields;
    if (text.isEmpty())
        return fields;
    const auto decode = [](QString piece) {
        // Every byte counts, a leading byte-order mark too: QString::fromUtf8 would drop it unseen.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
        // The plus signs are replaced before percent-decoding, so an encoded plus survives:
        // "a+b%2Bc" becomes "a b+c".
        return QString(utf8(QByteArray::fromPercentEncoding(piece.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8())));
    };
    for (const QString &pair : text.split(QLatin1Char('&'))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // Only the first '=' separates: "a=b=c" gives "a" and "b=c", and a bare "a" gives "a" with
        // an empty value.
        fields.append({decode(eq < 0 ? pair : pair.left(eq)), decode(eq < 0 ? QString() : pair.mid(eq + 1))});
    }
    return fields;
}

QString field(const QList<std::pair<QString, QString>> &fields, const QString &name)
{
    for (const auto &[key, value] : fields) {
        if (key == name)
            return value;
    }
    return {};
}

std::pair<QString, QString> splitSignature(const QString &data)
{
    const QString marker = QStringLiteral("&signature=");
    // Searches from the end, so an earlier "&signature=" stays part of the data.
    const qsizetype at = data.lastIndexOf(marker);
    if (at < 0)
        return {data, {}};
    return {data.left(at), data.mid(at + marker.size())};
}

QString onTheWire(const QString &text)
{
    QByteArray out;
    for (const char byte : text.toUtf8()) {
        // Plain char may be signed, so the cast is what makes bytes from 0x80 up compare as large:
        // "é" is C3 A9 in UTF-8 and leaves as "%C3%A9".
        if (quint8(byte) < 0x80)
            out.append(byte);
        else
            out.append('%').append(QByteArray::number(quint8(byte), 16).toUpper().rightJustified(2, '0'));
    }
    return QString::fromLatin1(out);
}

QString text(const Json &body, const char *key)
{
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

bool hexSigned(const Json &relayBody, const QString &secret)
{
    // The comparison is case-sensitive and covers the data text exactly as the relay body carries
    // it, without decoding or reordering.
    return text(relayBody, "sign") == HmacSignature::hexHmacSha256(secret, text(relayBody, "data"));
}

bool hexSignedOnTheWire(const Json &relayBody, const QString &secret)
{
    return text(relayBody, "sign") == HmacSignature::hexHmacSha256(secret, onTheWire(text(relayBody, "data")));
}

Json orderRecord(const QList<std::pair<QString, QString>> &fields, qint64 orderId)
{
    Json order = Json::object();
    for (const auto &[name, value] : fields)
        order[name.toStdString()] = value.toStdString();
    // Written after the loop so that it replaces a query field of the same name; among repeated
    // fields the last value stays.
    order["orderId"] = orderId;
    return order;
}

Json balanceRecord(const QString &asset, const QString &free, const QString &locked)
{
    return Json{{"asset", asset.toStdString()}, {"free", free.toStdString()}, {"locked", locked.toStdString()}};
}

} // namespace FakeExchangeSupport
