/*
 * Looks up members of JSON objects and converts them to typed values. The keyed readers go through
 * member, which folds a missing key, an explicit null and a parent that is no object into one null
 * value. The strict readers reject that null by its type, while the OrNull and Or variants test
 * for it first and leave the rest to the strict reader. A present value of the wrong type
 * therefore throws in those variants too.
 */
#include "model/json_read.h"

#include "core/formatter.h"

#include <cmath>

namespace JsonRead {
namespace {

// One shared null lets member return a reference even when there is nothing to point at.
const Json &nullJson()
{
    static const Json n;
    return n;
}

QString kindOf(const Json &v) { return QString::fromUtf8(v.type_name()); }

[[noreturn]] void fail(const char *key, const QString &what)
{
    throw FormatException(QStringLiteral("Field \"%1\": %2").arg(QString::fromUtf8(key), what));
}

} // namespace

// The result can refer into obj, so it must not be used after obj is changed or destroyed.
const Json &member(const Json &obj, const char *key)
{
    if (!obj.is_object())
        return nullJson();
    auto it = obj.find(key);
    return it == obj.end() ? nullJson() : *it;
}

double lenientDouble(const Json &value)
{
    return formatter::doubleOrStringValue(value);
}

double lenientDouble(const Json &obj, const char *key)
{
    // The inner call sees only the value, so the field's name is added to the message here.
    try {
        return lenientDouble(member(obj, key));
    } catch (const FormatException &e) {
        fail(key, e.message());
    }
}

double strictDouble(const Json &obj, const char *key)
{
    const Json &v = member(obj, key);
    if (!v.is_number_float())
        fail(key, QStringLiteral("expected a real number, got ") + kindOf(v) + QStringLiteral(" ") + QString::fromStdString(v.dump()));
    return v.get<double>();
}

std::optional<double> strictDoubleOrNull(const Json &obj, const char *key)
{
    const Json &v = member(obj, key);
    if (v.is_null())
        return std::nullopt;
    return strictDouble(obj, key);
}

qint64 int64(const Json &obj, const char *key)
{
    const Json &v = member(obj, key);
    // Parsed non-negative integers are held as unsigned. The bound is checked before the cast:
    // 9223372036854775807 passes, while one more would turn negative.
    if (v.is_number_unsigned()) {
        const auto u = v.get<quint64>();
        if (u > quint64(std::numeric_limits<qint64>::max()))
            fail(key, QStringLiteral("integer out of range"));
        return qint64(u);
    }
    // Also true for unsigned values, so the range check above has to come first.
    if (v.is_number_integer())
        return v.get<qint64>();
    fail(key, QStringLiteral("expected an integer, got ") + kindOf(v));
}

std::optional<qint64> int64OrNull(const Json &obj, const char *key)
{
    if (member(obj, key).is_null())
        return std::nullopt;
    return int64(obj, key);
}

QString string(const Json &obj, const char *key)
{
    const Json &v = member(obj, key);
    if (!v.is_string())
        fail(key, QStringLiteral("expected a text, got ") + kindOf(v));
    return QString::fromStdString(v.get<std::string>());
}

std::optional<QString> stringOrNull(const Json &obj, const char *key)
{
    if (member(obj, key).is_null())
        return std::nullopt;
    return string(obj, key);
}

QString stringOr(const Json &obj, const char *key, const QString &fallback)
{
    return stringOrNull(obj, key).value_or(fallback);
}

bool boolean(const Json &obj, const char *key)
{
    const Json &v = member(obj, key);
    if (!v.is_boolean())
        fail(key, QStringLiteral("expected true or false, got ") + kindOf(v));
    return v.get<bool>();
}

bool boolOr(const Json &obj, const char *key, bool fallback)
{
    if (member(obj, key).is_null())
        return fallback;
    return boolean(obj, key);
}

} // namespace JsonRead
