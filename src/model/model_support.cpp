#include "model/model_support.h"

#include "core/exceptions.h"
#include "model/json_read.h"

namespace ModelRead {

namespace {
[[noreturn]] void fail(const char *key, const QString &what)
{
    throw FormatException(QStringLiteral("Field \"%1\": %2").arg(QString::fromUtf8(key), what));
}
} // namespace

const Json &object(const Json &obj, const char *key)
{
    const Json &v = JsonRead::member(obj, key);
    if (!v.is_object())
        fail(key, QStringLiteral("expected an object, got ") + QString::fromUtf8(v.type_name()));
    return v;
}

QDateTime strictDate(const Json &obj, const char *key)
{
    const Json &v = JsonRead::member(obj, key);
    if (!v.is_string())
        fail(key, QStringLiteral("expected a date-time text, got ") + QString::fromUtf8(v.type_name()));
    const QString text = QString::fromStdString(v.get<std::string>());
    const auto parsed = ModelText::parseIsoDateTime(text);
    if (!parsed || !parsed->isValid())
        fail(key, QStringLiteral("not a date-time: ") + text);
    return parsed->toLocalTime();
}

} // namespace ModelRead
