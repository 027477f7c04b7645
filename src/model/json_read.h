#pragma once
// Typed readers for backend and exchange JSON, shared by every model type.
//
// Two ways to read a number (each model field says which):
//  - lenient: a JSON number or a numeric text; null, a missing key or a text that is no number give 0.0
//    (this is formatter's doubleOrStringValue);
//  - strict: a real written with a decimal point or an exponent; an integer token, a text or null fail.
// Failures throw FormatException with the field's name, so list parsers can say what was wrong.
#include "core/exceptions.h"
#include "core/json.h"

#include <QDateTime>
#include <QString>

#include <optional>

namespace JsonRead {

// The member `key` of an object, or null when obj is no object or has no such member.
const Json &member(const Json &obj, const char *key);

// Lenient number (see above). A bool, list or object fails with FormatException.
double lenientDouble(const Json &value);
double lenientDouble(const Json &obj, const char *key);

// Strict real: only a JSON real token (5.0, 1e3); the integer token 5 fails.
double strictDouble(const Json &obj, const char *key);
std::optional<double> strictDoubleOrNull(const Json &obj, const char *key); // null/missing -> nullopt

// Integers: a JSON integer token, read without ever going through a double (64-bit order ids).
qint64 int64(const Json &obj, const char *key);
std::optional<qint64> int64OrNull(const Json &obj, const char *key);

// Texts: string(...) fails when the member is missing, null or not a text.
QString string(const Json &obj, const char *key);
std::optional<QString> stringOrNull(const Json &obj, const char *key); // missing/null -> nullopt
QString stringOr(const Json &obj, const char *key, const QString &fallback);

bool boolean(const Json &obj, const char *key);
bool boolOr(const Json &obj, const char *key, bool fallback);

} // namespace JsonRead
