#pragma once
// The backend's answer to a login. The token is a credential: this type deliberately has no printed
// form and no QDebug operator, so it cannot end up in a log line by accident.
#include "core/json.h"

#include <QString>

#include <optional>

class LoginResponse
{
public:
    std::optional<QString> token;
    qint64 expiresIn = 0;

    static LoginResponse fromJson(const Json &json);
};
