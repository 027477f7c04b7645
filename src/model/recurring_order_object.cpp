/*
 * Writes a recurring-buy plan to JSON, restores it and prints it. The constructor sets up a plan
 * with the defaults of a new one, and fromJson builds on it: it reads the texts, checks the date,
 * constructs the plan and then replaces the default amount, duration and flags. Any failed check
 * throws before a plan is returned.
 */
#include "model/recurring_order_object.h"

#include "core/exceptions.h"
#include "model/json_read.h"
#include "model/model_text.h"

RecurringOrderObject::RecurringOrderObject(QString asset, QString tradingPair, QString exchangeName,
                                           QDateTime lastExecution)
    : asset(std::move(asset)), tradingPair(std::move(tradingPair)), exchangeName(std::move(exchangeName)),
      lastExecution(ModelText::resolveLocalGap(lastExecution))
{
}

Json RecurringOrderObject::toJson() const
{
    Json j = Json::object();
    j["asset"] = asset.toStdString();
    j["tradingPair"] = tradingPair.toStdString();
    j["exchangeName"] = exchangeName.toStdString();
    j["duration"] = qint64(duration.count()); // whole seconds; not read back
    // The gap is resolved again because lastExecution is public and may have been reassigned since
    // the constructor adjusted it.
    j["lastExecution"] = ModelText::isoDateTime(ModelText::resolveLocalGap(lastExecution)).toStdString();
    j["amountInFiat"] = amountInFiat; // a double, so the writer keeps "10.0"
    j["displayNotification"] = displayNotification;
    j["requestConfirmDaysBefore"] = requestConfirmDaysBefore;
    return j;
}

RecurringOrderObject RecurringOrderObject::fromJson(const Json &json)
{
    ModelText::requireObject(json, "RecurringOrderObject");
    const QString asset = JsonRead::string(json, "asset");
    const QString tradingPair = JsonRead::string(json, "tradingPair");
    const QString exchangeName = JsonRead::string(json, "exchangeName");
    const QString lastText = JsonRead::string(json, "lastExecution");
    const auto last = ModelText::parseIsoDateTime(lastText);
    // There are two ways to fail: no parse result, or a result that holds an invalid date-time.
    // The empty optional is tested first so that isValid is not called through it.
    if (!last || !last->isValid())
        throw FormatException(QStringLiteral("Field \"lastExecution\": not a date-time: ") + lastText);
    RecurringOrderObject plan(asset, tradingPair, exchangeName, *last);
    plan.amountInFiat = JsonRead::strictDouble(json, "amountInFiat");
    // Replaces the seven days (604800 seconds) that the constructor left here. The stored duration
    // is not looked at, so a missing or malformed one does not fail the read.
    plan.duration = readPlanDuration;
    plan.displayNotification = true;
    plan.requestConfirmDaysBefore = true;
    return plan;
}

QString RecurringOrderObject::toString() const
{
    using namespace ModelText;
    return QStringLiteral("RecurringOrderObject{asset: ") + asset + QStringLiteral(", tradingPair: ") + tradingPair
        + QStringLiteral(", exchangeName: ") + exchangeName + QStringLiteral(", duration: ") + ModelText::duration(duration.count())
        + QStringLiteral(", lastExecution: ") + dateTime(lastExecution) + QStringLiteral(", amountInFiat: ")
        + real(amountInFiat) + QStringLiteral(", displayNotification: ") + flag(displayNotification)
        + QStringLiteral(", requestConfirmDaysBefore: ") + flag(requestConfirmDaysBefore) + QLatin1Char('}');
}

QDebug operator<<(QDebug debug, const RecurringOrderObject &value)
{
    QDebugStateSaver saver(debug);
    debug.noquote().nospace() << value.toString();
    return debug;
}
