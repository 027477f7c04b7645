#include "ui/widgets/money_outcome.h"

#include "core/exceptions.h"
#include "core/json.h"
#include "l10n/app_localizations.h"

#include <QStringList>

namespace {

bool german()
{
    return AppLocalizations::current().localeName().startsWith(QLatin1String("de"));
}

QString pick(const QString &english, const QString &germanText)
{
    return german() ? germanText : english;
}

QString textOf(const Json &value)
{
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>()).trimmed();
    if (value.is_array()) {
        QStringList parts;
        for (const Json &item : value) {
            const QString part = textOf(item);
            if (!part.isEmpty())
                parts.append(part);
        }
        return parts.join(QStringLiteral("; "));
    }
    if (value.is_object()) {
        // Coinbase nests its reason: {"error_response": {"message": ..., "preview_failure_reason": ...}}.
        for (const char *key : {"message", "msg", "preview_failure_reason", "error"}) {
            const auto it = value.find(key);
            if (it != value.end()) {
                const QString text = textOf(*it);
                if (!text.isEmpty())
                    return text;
            }
        }
    }
    return {};
}

// The reason in an exchange's error answer: the usual fields of the six exchanges' error bodies
// ({"msg": ...}, {"message": ...}, {"error": [...]}, Coinbase's error_response), else nothing. A body
// that is no JSON (an HTML error page of a proxy) gives no reason: it is not the exchange's word.
QString reasonInBody(const QByteArray &body)
{
    if (body.trimmed().isEmpty())
        return {};
    const Json answer = Json::parse(body.toStdString(), nullptr, false);
    if (answer.is_discarded() || !answer.is_object())
        return {};
    for (const char *key : {"msg", "message", "error_response", "error", "errors"}) {
        const auto it = answer.find(key);
        if (it == answer.end())
            continue;
        const QString text = textOf(*it);
        if (!text.isEmpty())
            return text;
    }
    return {};
}

} // namespace

namespace MoneyOutcomes {

MoneyOutcome classify(const std::exception &error)
{
    if (const auto *http = dynamic_cast<const HttpException *>(&error); http && http->outcomeUnknown())
        return MoneyOutcome::Unknown;
    return MoneyOutcome::Refused;
}

QString exchangeReason(const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const ExchangeRefusalException *>(&error))
        return refusal->reason().trimmed();
    if (const auto *http = dynamic_cast<const HttpException *>(&error); http && http->status() != 0)
        return reasonInBody(http->body());
    return {};
}

QString refusalText(const std::exception &error, const QString &fallback)
{
    const QString reason = exchangeReason(error);
    if (reason.isEmpty())
        return fallback;
    return pick(QStringLiteral("Refused by the exchange: "), QStringLiteral("Von der Börse abgelehnt: ")) + reason;
}

QString unknownText(MoneyAction action)
{
    switch (action) {
    case MoneyAction::Cancel:
        return pick(QStringLiteral("The exchange did not confirm the cancellation. Check Open Orders or the exchange "
                                   "before trying again."),
                    QStringLiteral("Die Börse hat die Stornierung nicht bestätigt. Prüfe Offene Orders oder die Börse, "
                                   "bevor du es erneut versuchst."));
    case MoneyAction::Withdrawal:
        return pick(QStringLiteral("The exchange did not confirm the withdrawal. Check the exchange's withdrawal "
                                   "history before trying again."),
                    QStringLiteral("Die Börse hat die Auszahlung nicht bestätigt. Prüfe die Auszahlungen bei der Börse, "
                                   "bevor du es erneut versuchst."));
    case MoneyAction::Order:
        break;
    }
    return pick(QStringLiteral("The exchange did not confirm the order. Check Open Orders, History or the exchange "
                               "before trying again."),
                QStringLiteral("Die Börse hat die Order nicht bestätigt. Prüfe Offene Orders, Historie oder die Börse, "
                               "bevor du es erneut versuchst."));
}

QString failureText(const std::exception &error, MoneyAction action, const QString &fallback)
{
    return classify(error) == MoneyOutcome::Unknown ? unknownText(action) : refusalText(error, fallback);
}

SnackBarType snackBarType(MoneyOutcome outcome)
{
    switch (outcome) {
    case MoneyOutcome::Placed:
        return SnackBarType::success;
    case MoneyOutcome::Unknown:
        return SnackBarType::info;
    case MoneyOutcome::Refused:
        break;
    }
    return SnackBarType::error;
}

bool figuresMayHaveChanged(MoneyOutcome outcome)
{
    return outcome != MoneyOutcome::Refused;
}

} // namespace MoneyOutcomes

OutcomeNotice::OutcomeNotice(QWidget *screen) : screen_(screen), window_(screen ? screen->window() : nullptr) {}

QWidget *OutcomeNotice::target() const
{
    // A screen taken off the stack may be hidden or have lost its parent: its window() is then no
    // longer what the user looks at.
    // A screen that was its own window when the action started stays the place to show.
    if (screen_ && (screen_->isVisible() || window_.data() == screen_.data()))
        return screen_->window();
    return window_.data();
}

bool OutcomeNotice::show(const QString &text, SnackBarType type) const
{
    QWidget *where = target();
    if (!where)
        return false;
    showTopSnackbarMessage(text, type, where);
    return true;
}
