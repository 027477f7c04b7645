#pragma once
// An exchange key pair as the user created it at the exchange. It is stored as "key;secret;exchange".
#include <QDebug>
#include <QString>

class ApiKeyPair
{
public:
    ApiKeyPair() = default;
    ApiKeyPair(QString apiKey, QString apiSecret, QString exchangeName)
        : apiKey(std::move(apiKey)), apiSecret(std::move(apiSecret)), exchangeName(std::move(exchangeName))
    {
    }

    QString apiKey;
    QString apiSecret; // for Coinbase the private key
    QString exchangeName;

    QString toCSV() const;
    // Splits at every ";": the first three parts are key, secret and exchange, more are ignored; fewer
    // than three throw FormatException (whose message never holds the text).
    static ApiKeyPair fromCSV(const QString &csv);

    bool isSetup() const { return !apiKey.isEmpty() && !apiSecret.isEmpty(); }

    // "(exchange: key)". The secret is left out on purpose, so a pair can never leak it in a log line.
    QString toString() const;

    bool operator==(const ApiKeyPair &) const = default;
};

QDebug operator<<(QDebug dbg, const ApiKeyPair &pair);
