#include "model/model_text.h"

#include "core/exceptions.h"
#include "core/formatter.h"
#include "core/number_format.h"
#include "model/json_read.h"

#include <QRegularExpression>
#include <QStringList>

namespace ModelText {

QString real(double value) { return NumberFormat::shortest(value); }

QString real(const std::optional<double> &value)
{
    return value ? real(*value) : QStringLiteral("null");
}

QString integer(qint64 value) { return QString::number(value); }

QString integer(const std::optional<qint64> &value)
{
    return value ? integer(*value) : QStringLiteral("null");
}

QString text(const std::optional<QString> &value) { return value ? *value : QStringLiteral("null"); }

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

QString flag(const std::optional<bool> &value) { return value ? flag(*value) : QStringLiteral("null"); }

QString dateTime(const QDateTime &value)
{
    if (!value.isValid())
        return QStringLiteral("null");
    // Dates the models converted to the user's zone print as wall-clock time, as local times do.
    if (value.timeSpec() == Qt::LocalTime || value.timeSpec() == Qt::TimeZone)
        return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    return value.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
}

QString dateTime(const std::optional<QDateTime> &value)
{
    return value ? dateTime(*value) : QStringLiteral("null");
}

QString duration(qint64 seconds)
{
    const QString sign = seconds < 0 ? QStringLiteral("-") : QString();
    // The magnitude in unsigned arithmetic: negating the smallest qint64 would overflow.
    const quint64 s = seconds < 0 ? 0 - quint64(seconds) : quint64(seconds);
    return sign + QStringLiteral("%1:%2:%3.000000")
                      .arg(s / 3600)
                      .arg((s / 60) % 60, 2, 10, QLatin1Char('0'))
                      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString json(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return QStringLiteral("null");
    case Json::value_t::boolean:
        return flag(value.get<bool>());
    case Json::value_t::number_integer:
        return QString::number(value.get<qint64>());
    case Json::value_t::number_unsigned:
        return QString::number(value.get<quint64>());
    case Json::value_t::number_float:
        return real(value.get<double>());
    case Json::value_t::string:
        return QString::fromStdString(value.get<std::string>());
    case Json::value_t::array: {
        QStringList parts;
        for (const auto &element : value)
            parts << json(element);
        return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
    }
    case Json::value_t::object: {
        QStringList parts;
        for (auto it = value.begin(); it != value.end(); ++it)
            parts << QString::fromStdString(it.key()) + QStringLiteral(": ") + json(it.value());
        return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    default:
        return QString::fromStdString(value.dump());
    }
}

namespace {

// A wall-clock reading that the clocks skipped (the hour a change to summer time jumps over) is read with
// the offset in force before the jump, so it lands as far after the jump as it lay inside the gap: 02:30
// on a day the clocks go from 02:00 to 03:00 is 03:30. Newer Qt reads gap times this way; Qt 6.4 gives
// an invalid date-time, which must never reach a stored plan or a position.
QDateTime localDateTime(QDate date, QTime time)
{
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    const qint64 wallMs = QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
    // A day before the reading (taken as UTC) lies before the jump, as no zone is a day away from UTC,
    // and after the previous one, as no zone changes its offset twice in a day.
    constexpr qint64 kDayMs = 24 * 60 * 60 * 1000;
    const int offsetBefore = QDateTime::fromMSecsSinceEpoch(wallMs - kDayMs, Qt::LocalTime).offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(wallMs - qint64(offsetBefore) * 1000, Qt::LocalTime);
}

} // namespace

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    // Date, optional time with optional fraction, optional zone; separators between the numbers may be
    // left out as ISO 8601's basic format allows.
    static const QRegularExpression re(QStringLiteral(
        R"(^([+-]?\d{4,6})-?(\d\d)-?(\d\d)(?:[ T](\d\d)(?::?(\d\d)(?::?(\d\d)(?:[.,](\d+))?)?)?( ?[zZ]| ?([-+])(\d\d)(?::?(\d\d))?)?)?$)"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int ms = m.captured(7).isEmpty() ? 0 : m.captured(7).left(3).leftJustified(3, QLatin1Char('0')).toInt();
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt(), ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    if (m.captured(8).isEmpty()) {
        const QDateTime local = localDateTime(date, time);
        if (!local.isValid())
            return std::nullopt;
        return local;
    }
    QDateTime utc(date, time, Qt::UTC);
    if (!m.captured(9).isEmpty()) {
        const int offsetSeconds = (m.captured(10).toInt() * 60 + m.captured(11).toInt()) * 60;
        utc = utc.addSecs(m.captured(9) == QLatin1String("+") ? -offsetSeconds : offsetSeconds);
    }
    return utc;
}

std::optional<QDateTime> dateOrNull(const Json &value)
{
    if (value.is_null())
        return std::nullopt;
    if (!value.is_string())
        throw FormatException(QStringLiteral("Expected a date text, got ") + QString::fromUtf8(value.type_name()));
    return parseIsoDateTime(QString::fromStdString(value.get<std::string>()));
}

std::optional<QDateTime> lenientDate(const Json &obj, const char *key)
{
    try {
        return dateOrNull(JsonRead::member(obj, key));
    } catch (const FormatException &e) {
        throw FormatException(QStringLiteral("Field \"%1\": %2").arg(QString::fromUtf8(key), e.message()));
    }
}

QDateTime resolveLocalGap(const QDateTime &value)
{
    if (value.isValid() || value.timeSpec() != Qt::LocalTime || !value.date().isValid() || !value.time().isValid())
        return value;
    return localDateTime(value.date(), value.time());
}

QString isoDateTime(const QDateTime &value)
{
    if (value.timeSpec() == Qt::LocalTime)
        return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
    return value.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + QLatin1Char('Z');
}

void requireObject(const Json &value, const char *what)
{
    if (!value.is_object())
        throw FormatException(QStringLiteral("%1: expected an object, got %2")
                                  .arg(QString::fromUtf8(what), QString::fromUtf8(value.type_name())));
}

void requireArray(const Json &value, const char *what)
{
    if (!value.is_array())
        throw FormatException(QStringLiteral("%1: expected a list, got %2")
                                  .arg(QString::fromUtf8(what), QString::fromUtf8(value.type_name())));
}

} // namespace ModelText
