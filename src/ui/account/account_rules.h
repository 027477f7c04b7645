#pragma once
// The input rules of the account screens, free of any widget.
#include <QString>

#include <optional>

class AppLocalizations;

namespace AccountRules {

// The sign-up password's minimum length, counted after trimming.
inline constexpr int kMinPasswordLength = 10;

// Whether the whole text is an e-mail address: a local part of dot-separated runs (or anything in
// double quotes), "@", and a domain of labels ending in at least two ASCII letters or an IPv4 address
// in square brackets. The text is taken as it is: a blank at either end fails.
bool isEmail(const QString &text);

// The sign-in form's messages: nothing when a field passes.
struct LoginValidation
{
    std::optional<QString> emailError;
    std::optional<QString> passwordError;
    bool valid() const { return !emailError && !passwordError; }
};
LoginValidation validateLogin(const QString &email, const QString &password, const AppLocalizations &texts);

// The sign-up password's message ("Minimum of 10 characters", one language only), nothing when it
// passes. Blanks at either end do not count: they are trimmed before the password is sent.
std::optional<QString> signUpPasswordError(const QString &password);

} // namespace AccountRules
