/*
 * Checks what the user typed and answers with a message for each failing field, or nothing.
 */
#include "ui/account/account_rules.h"

#include "l10n/app_localizations.h"

#include <QRegularExpression>

namespace {

// Case-sensitive and without Unicode classes: \s is ASCII white space only.
const QRegularExpression &emailPattern()
{
    // Compiled once, on first use. The anchoring is needed besides ^ and $, because $ alone also
    // matches before a final line break.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        R"(^(([^<>()[\]\\.,;:\s@\"]+(\.[^<>()[\]\\.,;:\s@\"]+)*)|(\".+\"))@((\[[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\.[0-9]{1,3}\])|(([a-zA-Z\-0-9]+\.)+[a-zA-Z]{2,}))$)")));
    return pattern;
}

} // namespace

namespace AccountRules {

bool isEmail(const QString &text)
{
    return emailPattern().match(text).hasMatch();
}

LoginValidation validateLogin(const QString &email, const QString &password, const AppLocalizations &texts)
{
    LoginValidation result;
    // The two fields are tested independently, so both messages can appear at once. The password
    // is not trimmed here.
    if (!isEmail(email))
        result.emailError = texts.emailMustBeValid();
    if (password.isEmpty())
        result.passwordError = texts.enterAPassword();
    return result;
}

std::optional<QString> signUpPasswordError(const QString &password)
{
    // "  secret123  " has 13 characters but only 9 after trimming, so it fails.
    if (password.trimmed().size() < kMinPasswordLength)
        return QStringLiteral("Minimum of 10 characters");
    return std::nullopt;
}

} // namespace AccountRules
