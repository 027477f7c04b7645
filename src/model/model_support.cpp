#include "model/model_support.h"

#include "core/exceptions.h"
#include "core/formatter.h"
#include "core/number_format.h"
#include "model/json_read.h"

namespace ModelText {

QString num(double v) { return NumberFormat::shortest(v); }
QString num(const std::optional<double> &v) { return v ? num(*v) : QStringLiteral("null"); }
QString integer(qint64 v) { return QString::number(v); }
QString integer(const std::optional<qint64> &v) { return v ? integer(*v) : QStringLiteral("null"); }
QString text(const std::optional<QString> &v) { return v ? *v : QStringLiteral("null"); }
QString boolean(bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); }
QString boolean(const std::optional<bool> &v) { return v ? boolean(*v) : QStringLiteral("null"); }
QString date(const QDateTime &v) { return formatter::dateTimeText(v); }
QString date(const std::optional<QDateTime> &v) { return v ? date(*v) : QStringLiteral("null"); }
QString list(const QStringList &items) { return QLatin1Char('[') + items.join(QStringLiteral(", ")) + QLatin1Char(']'); }

} // namespace ModelText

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
    const auto parsed = formatter::parseIsoDateTime(text);
    if (!parsed)
        fail(key, QStringLiteral("not a date-time: ") + text);
    return parsed->toLocalTime();
}

std::optional<QDateTime> lenientDate(const Json &obj, const char *key)
{
    try {
        return formatter::dateOrNull(JsonRead::member(obj, key));
    } catch (const FormatException &e) {
        fail(key, e.message());
    }
}

void requireArray(const Json &value, const char *what)
{
    if (!value.is_array())
        throw FormatException(QStringLiteral("Expected a JSON array for %1, got %2")
                                  .arg(QString::fromUtf8(what), QString::fromUtf8(value.type_name())));
}

void requireObject(const Json &value, const char *what)
{
    if (!value.is_object())
        throw FormatException(QStringLiteral("Expected a JSON object for %1, got %2")
                                  .arg(QString::fromUtf8(what), QString::fromUtf8(value.type_name())));
}

} // namespace ModelRead
