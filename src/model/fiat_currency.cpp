/*
 * Reads fiat currencies from backend JSON, singly or as a list, and prints them. A read either
 * sets every field or throws, so unset optionals point to an object that was never read, such as
 * the placeholder.
 */
#include "model/fiat_currency.h"

#include "model/json_read.h"
#include "model/model_text.h"

FiatCurrency FiatCurrency::fromJson(const Json &json)
{
    ModelText::requireObject(json, "FiatCurrency");
    FiatCurrency c;
    // The reader returns a plain number, which makes the optional set; the same holds for the
    // texts below.
    c.id = JsonRead::int64(json, "id");
    c.code = JsonRead::string(json, "code");
    c.num = JsonRead::int64(json, "num");
    c.d = JsonRead::int64(json, "d");
    c.name = JsonRead::string(json, "name");
    c.altname = JsonRead::string(json, "altname");
    c.currencySymbol = JsonRead::string(json, "currencySymbol");
    return c;
}

QList<FiatCurrency> FiatCurrency::fromJsonList(const Json &json)
{
    ModelText::requireArray(json, "FiatCurrency list");
    QList<FiatCurrency> list;
    list.reserve(qsizetype(json.size()));
    for (const auto &entry : json)
        list.append(fromJson(entry));
    return list;
}

QString FiatCurrency::toString() const
{
    using namespace ModelText;
    // id and the texts may be unset in the placeholder and are printed through helpers that accept
    // an optional, while num and d always hold a number.
    return QStringLiteral("FiatCurrency{id: ") + integer(id) + QStringLiteral(", code: ") + text(code)
        + QStringLiteral(", num: ") + integer(num) + QStringLiteral(", d: ") + integer(d)
        + QStringLiteral(", name: ") + text(name) + QStringLiteral(", altname: ") + text(altname) + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const FiatCurrency &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
