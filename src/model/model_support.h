#pragma once
// Helpers shared by the model types: the printed forms ("Name{field: value, ...}") and the readers that
// JsonRead does not have (dates, nested objects, list walking).
#include "core/json.h"

#include <QDateTime>
#include <QStringList>

#include <functional>
#include <optional>

namespace ModelText {

// Reals as their shortest text ("2.0", "0.1", "1e-7"); an absent value as "null".
QString num(double v);
QString num(const std::optional<double> &v);
QString integer(qint64 v);
QString integer(const std::optional<qint64> &v);
QString text(const std::optional<QString> &v);
QString boolean(bool v);
QString boolean(const std::optional<bool> &v);
QString date(const QDateTime &v);
QString date(const std::optional<QDateTime> &v);
// "[a, b, c]"
QString list(const QStringList &items);

} // namespace ModelText

namespace ModelRead {

// The member must be a JSON object; returns it.
const Json &object(const Json &obj, const char *key);

// A text holding an ISO 8601 date-time, converted to local time; anything else fails.
QDateTime strictDate(const Json &obj, const char *key);

// formatter::dateOrNull of the member: null or missing give nothing, a text that is no date gives nothing,
// any other kind fails.
std::optional<QDateTime> lenientDate(const Json &obj, const char *key);

// The value must be a JSON array; each element is handed to read in order, and one throw fails the list.
template<typename T>
QList<T> listOf(const Json &array, const std::function<T(const Json &)> &read);

// Throws FormatException unless value is an array / object; what names the list or the thing read.
void requireArray(const Json &value, const char *what);
void requireObject(const Json &value, const char *what);

template<typename T>
QList<T> listOf(const Json &array, const std::function<T(const Json &)> &read)
{
    requireArray(array, "list");
    QList<T> out;
    out.reserve(qsizetype(array.size()));
    for (const auto &entry : array)
        out.append(read(entry));
    return out;
}

} // namespace ModelRead
