#pragma once
// One JSON type for the whole application: nlohmann's ordered_json keeps the order of object members,
// tells the integer 5 from the real 5.0 and writes 10.0 back as 10.0. Qt's JSON does none of these.
#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>

using Json = nlohmann::ordered_json;

namespace JsonText {
// Parses UTF-8 JSON text; throws FormatException with the parser's message on malformed text.
Json parse(const QByteArray &text);
Json parse(const QString &text);
// Compact UTF-8 text of a value.
QByteArray dump(const Json &value);
QString dumpString(const Json &value);
// Conversions between Qt texts and the UTF-8 std::string inside Json.
inline QString toQString(const std::string &s) { return QString::fromStdString(s); }
inline std::string toStd(const QString &s) { return s.toStdString(); }
} // namespace JsonText
