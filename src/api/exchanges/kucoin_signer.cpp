#include "api/exchanges/kucoin_signer.h"

#include "api/exchanges/hmac_signature.h"
#include "core/exceptions.h"

#include <QStringList>

namespace {

// Encodes the UTF-8 bytes as they stand in the JSON body. Going through QString::fromStdString here
// would drop a leading byte-order mark that the signed body keeps, and KuCoin would see another body.
QString queryComponent(const std::string &utf8)
{
    // Keep the space raw so it can become '+', as a form-encoded query writes it.
    QByteArray encoded = QByteArray::fromStdString(utf8).toPercentEncoding(QByteArrayLiteral(" "));
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

} // namespace

QString KucoinSigner::sign(const QString &apiSecret, const QString &text)
{
    return HmacSignature::base64HmacSha256(apiSecret, text);
}

QString KucoinSigner::signPassphrase(const QString &apiSecret, const QString &passphrase)
{
    return sign(apiSecret, passphrase);
}

QString KucoinSigner::prehash(const QString &timestamp, const QString &method, const QString &path,
                              const QString &body)
{
    return timestamp + method + path + body;
}

QString KucoinSigner::queryData(const QString &timestamp, const QString &signature)
{
    return QStringLiteral("timestamp=") + timestamp + QStringLiteral("&signature=") + signature;
}

Json KucoinSigner::orderBody(const QString &clientOid, const QString &side, const QString &symbol,
                             const QString &sizeText)
{
    Json body = Json::object();
    body["clientOid"] = clientOid.toStdString();
    body["side"] = side.toLower().toStdString();
    body["symbol"] = symbol.toStdString();
    body["type"] = "market";
    body["size"] = sizeText.toStdString();
    return body;
}

QString KucoinSigner::queryForm(const Json &object)
{
    if (!object.is_object())
        throw FormatException(QStringLiteral("A query form needs a JSON object"));
    QStringList pairs;
    for (const auto &[name, value] : object.items()) {
        const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
        pairs << queryComponent(name) + QLatin1Char('=') + queryComponent(text);
    }
    return pairs.join(QLatin1Char('&'));
}

QString KucoinSigner::orderData(const QString &timestamp, const QString &signature, const Json &body)
{
    return queryData(timestamp, signature) + QLatin1Char('&') + queryForm(body);
}
