#pragma once
// One JSON type for the whole application: nlohmann's JSON with order-keeping objects keeps the order
// of object members, tells the integer 5 from the real 5.0 and writes 10.0 back as 10.0. Qt's JSON does
// none of these. The objects are the library's ordered ones in behaviour, with hashed lookup once they
// grow wide (see OrderedObject).
#include "core/ordered_object.h"

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string_view>

using Json = nlohmann::basic_json<OrderedObject>;

namespace JsonText {
// Deepest nesting of arrays and objects that parse accepts. Copying, comparing and writing a value
// recurse once per level, so a text nested without bound (a few hundred kilobytes of '[') would end the
// process there; no real answer or stored file comes near this.
inline constexpr std::size_t kMaxDepth = 512;

// Parses UTF-8 JSON text; throws FormatException with the parser's message on malformed text, and on
// text nested deeper than kMaxDepth. Every conversion of bytes into Json goes through here.
Json parse(std::string_view text);
Json parse(const QByteArray &text);
Json parse(const QString &text);
Json parse(const char *text);
// Compact UTF-8 text of a value.
QByteArray dump(const Json &value);
QString dumpString(const Json &value);
// Conversions between Qt texts and the UTF-8 std::string inside Json.
inline QString toQString(const std::string &s) { return QString::fromStdString(s); }
inline std::string toStd(const QString &s) { return s.toStdString(); }
} // namespace JsonText
