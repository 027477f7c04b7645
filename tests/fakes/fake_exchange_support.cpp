#include "fakes/fake_exchange_support.h"

namespace FakeExchangeSupport {

QList<std::pair<QString, QString>> decodeQuery(const QString &text)
{
    QList<std::pair<QString, QString>> fields;
    if (text.isEmpty())
        return fields;
    const auto decode = [](QString piece) {
        return QString::fromUtf8(QByteArray::fromPercentEncoding(piece.replace(QLatin1Char('+'), QLatin1Char(' ')).toUtf8()));
    };
    for (const QString &pair : text.split(QLatin1Char('&'))) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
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
    const qsizetype at = data.lastIndexOf(marker);
    if (at < 0)
        return {data, {}};
    return {data.left(at), data.mid(at + marker.size())};
}

} // namespace FakeExchangeSupport
