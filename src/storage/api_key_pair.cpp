/*
 * Converts a key pair to its stored text and back, and gives debug streams the secret-free form
 * from toString.
 */
#include "storage/api_key_pair.h"

#include "core/exceptions.h"

#include <QStringList>

QString ApiKeyPair::toCSV() const
{
    return apiKey + QLatin1Char(';') + apiSecret + QLatin1Char(';') + exchangeName;
}

ApiKeyPair ApiKeyPair::fromCSV(const QString &csv)
{
    const QStringList parts = csv.split(QLatin1Char(';'));
    // Empty parts count: "a;b;" yields three and passes, "a;b" yields two and throws.
    if (parts.size() < 3)
        throw FormatException(QStringLiteral("A key pair needs three parts separated by \";\", got %1").arg(parts.size()));
    return ApiKeyPair(parts.at(0), parts.at(1), parts.at(2));
}

QString ApiKeyPair::toString() const
{
    return QStringLiteral("(") + exchangeName + QStringLiteral(": ") + apiKey + QStringLiteral(")");
}

QDebug operator<<(QDebug dbg, const ApiKeyPair &pair)
{
    // Restores the caller's quoting and spacing on return, undoing noquote.
    QDebugStateSaver saver(dbg);
    dbg.noquote() << pair.toString();
    return dbg;
}
