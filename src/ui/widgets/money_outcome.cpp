#include "ui/widgets/money_outcome.h"

#include "api/exchanges/exchange_reading.h"
#include "api/exchanges/kraken_api.h"
#include "core/exceptions.h"
#include "core/json.h"
#include "l10n/app_localizations.h"
#include "ui/widgets/money_action_guard.h"

#include <QStringList>

#include <algorithm>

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

// The backend service's own error page ({"timestamp", "status", "error", "path"}): its words, not the
// exchange's, even where it names an "error".
bool isServiceErrorPage(const Json &answer)
{
    return answer.contains("timestamp") && answer.contains("path") && answer.contains("status");
}

// What an exchange says in its own error answer, read from the body the relay handed on.
struct BodyVerdict
{
    QString reason;         // the exchange's words; empty: the body is not an exchange's verdict
    QStringList krakenTexts; // Kraken's error list, when that is how it answered
    QString code;
};

// The reason in an exchange's error answer: the usual fields of the six exchanges' error bodies
// ({"msg": ...}, {"message": ...}, {"error": [...]}, Coinbase's error_response), else nothing. A body
// that is no JSON (an HTML error page of a proxy) or the service's own error page gives no reason: it is
// not the exchange's word.
BodyVerdict verdictInBody(const QByteArray &body)
{
    BodyVerdict verdict;
    if (body.trimmed().isEmpty())
        return verdict;
    const Json answer = Json::parse(body.toStdString(), nullptr, false);
    if (answer.is_discarded() || !answer.is_object() || isServiceErrorPage(answer))
        return verdict;
    if (const auto errors = answer.find("error"); errors != answer.end() && errors->is_array()) {
        for (const Json &item : *errors) {
            const QString text = textOf(item);
            if (!text.isEmpty())
                verdict.krakenTexts.append(text);
        }
    }
    if (const auto code = answer.find("code"); code != answer.end() && (code->is_string() || code->is_number()))
        verdict.code = code->is_string() ? QString::fromStdString(code->get<std::string>()) : QString::fromStdString(code->dump());
    for (const char *key : {"msg", "message", "error_response", "error", "errors", "failure_reason"}) {
        const auto it = answer.find(key);
        if (it == answer.end())
            continue;
        const QString text = textOf(*it);
        if (!text.isEmpty()) {
            verdict.reason = text;
            break;
        }
    }
    return verdict;
}

// Kraken's words for "the service could not finish": the order may stand or not.
bool krakenCannotTell(const QStringList &texts)
{
    return std::any_of(texts.cbegin(), texts.cend(), [](const QString &text) {
        const QString t = text.trimmed();
        return t.startsWith(QLatin1String("EService:")) || t.startsWith(QLatin1String("EGeneral:Internal error"));
    });
}

// The codes with which Binance and the exchanges that copied its answers say that they do not know
// whether the order was carried out (-1006 an unexpected answer inside the exchange, -1007 "execution
// status unknown").
bool codeCannotTell(const QString &code)
{
    return code == QLatin1String("-1006") || code == QLatin1String("-1007");
}

} // namespace

namespace MoneyOutcomes {

MoneyOutcome classify(const std::exception &error)
{
    if (const auto *kraken = dynamic_cast<const KrakenRefusalException *>(&error))
        return krakenCannotTell(kraken->errors()) ? MoneyOutcome::Unknown : MoneyOutcome::Refused;
    if (const auto *coded = dynamic_cast<const ExchangeCodeRefusalException *>(&error))
        return codeCannotTell(coded->code()) ? MoneyOutcome::Unknown : MoneyOutcome::Refused;
    if (dynamic_cast<const ExchangeRefusalException *>(&error))
        return MoneyOutcome::Refused;
    // A success status whose answer confirms nothing: the request was carried there and back.
    if (dynamic_cast<const UnconfirmedAnswerException *>(&error))
        return MoneyOutcome::Unknown;
    const auto *http = dynamic_cast<const HttpException *>(&error);
    if (!http) {
        // Raised before anything was sent: a missing key, an amount that is no number, our own checks.
        return MoneyOutcome::Refused;
    }
    switch (http->delivery()) {
    case HttpDelivery::NotSent:
        return MoneyOutcome::Refused;
    case HttpDelivery::SentNoAnswer:
        return MoneyOutcome::Unknown;
    case HttpDelivery::Answered:
        break;
    }
    // The exchange's own refusal counts whatever status carried it; the status only speaks where the
    // body is not the exchange's word (an HTML page of a gateway, the service's error page, nothing).
    const BodyVerdict verdict = verdictInBody(http->body());
    if (!verdict.reason.isEmpty())
        return krakenCannotTell(verdict.krakenTexts) || codeCannotTell(verdict.code) ? MoneyOutcome::Unknown
                                                                                      : MoneyOutcome::Refused;
    // A 4xx is the backend (or what stands in front of it) turning the request away before it went on;
    // a 408 says the request was not finished in time, a 5xx that something on the way failed, which may
    // have been after the exchange carried it out.
    const int status = http->status();
    if (status >= 400 && status < 500 && status != 408)
        return MoneyOutcome::Refused;
    return MoneyOutcome::Unknown;
}

QString exchangeReason(const std::exception &error)
{
    if (const auto *refusal = dynamic_cast<const ExchangeRefusalException *>(&error))
        return refusal->reason().trimmed();
    if (const auto *http = dynamic_cast<const HttpException *>(&error); http && http->status() != 0)
        return verdictInBody(http->body()).reason;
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
    // While a quit waits for the running actions, it repeats what they told before the window goes.
    if (MoneyActions::shared().running() > 0)
        MoneyActions::shared().noteTold(text);
    QWidget *where = target();
    if (!where)
        return false;
    showTopSnackbarMessage(text, type, where);
    return true;
}
