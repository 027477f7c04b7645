#pragma once
// The pieces the model types build their printed forms from, plus the lenient date reader of the
// exchange and backend payloads. The printed forms are what the debug log shows, so they follow one
// style throughout: reals in their shortest form ("2.0"), an absent value as "null", date-times as
// "2024-05-01 12:34:56.000" with a trailing "Z" when in UTC, maps as "{key: value, ...}".
#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace ModelText {

QString real(double value);
QString real(const std::optional<double> &value);
QString integer(qint64 value);
QString integer(const std::optional<qint64> &value);
QString text(const std::optional<QString> &value);
QString flag(bool value);
QString flag(const std::optional<bool> &value);
QString dateTime(const QDateTime &value);
QString dateTime(const std::optional<QDateTime> &value);
// A time span as hours:minutes:seconds.microseconds ("168:00:00.000000" for seven days).
QString duration(qint64 seconds);
// Any JSON value: objects as "{key: value}", lists as "[a, b]", texts without quotes, null as "null".
QString json(const Json &value);

// ISO 8601 date or date-time text ("2024-05-01", "2024-05-01T12:34:56.789Z", "2024-05-01 12:34:56+02:00").
// With a zone the result is the UTC instant; without one it is a local date-time. A local time that the
// clocks skipped (a daylight-saving gap) is moved forward by the length of the gap: in Europe/Berlin,
// 2024-03-31T02:30 reads as 03:30 summer time. nullopt when the text is not such a date; the result is
// never an invalid date-time.
std::optional<QDateTime> parseIsoDateTime(const QString &text);

// An ISO 8601 date or date-time text (time, fraction and zone optional). A text with a zone ("Z", "+01:00")
// answers that instant in UTC, a text without one a local date-time. Null and a text that is not a date
// answer nothing; any other kind of value fails with FormatException.
std::optional<QDateTime> dateOrNull(const Json &value);

// Lenient date of a member: a missing key or null gives nullopt, a text that is no date gives nullopt,
// any other kind of value throws FormatException.
std::optional<QDateTime> lenientDate(const Json &obj, const char *key);

// A local date-time that Qt holds as invalid because the clocks skipped its wall-clock time, as the
// moment parseIsoDateTime reads for that time; any other value unchanged.
QDateTime resolveLocalGap(const QDateTime &value);

// ISO 8601 text that parseIsoDateTime reads back to the same date-time ("Z" only for UTC).
QString isoDateTime(const QDateTime &value);

// Throws FormatException unless value is a JSON object; what names the record being read.
void requireObject(const Json &value, const char *what);
// Throws FormatException unless value is a JSON array.
void requireArray(const Json &value, const char *what);

} // namespace ModelText
