#include "core/json.h"

#include "core/exceptions.h"

namespace JsonText {

Json parse(const QByteArray &text)
{
    try {
        return Json::parse(text.constBegin(), text.constEnd());
    } catch (const Json::exception &e) {
        throw FormatException(QString::fromUtf8(e.what()));
    }
}

Json parse(const QString &text) { return parse(text.toUtf8()); }

QByteArray dump(const Json &value) { return QByteArray::fromStdString(value.dump()); }

QString dumpString(const Json &value) { return QString::fromStdString(value.dump()); }

} // namespace JsonText
