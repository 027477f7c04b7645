/*
 * Reads a login answer: a missing or null token stays nullopt, while expiresIn must be an integer.
 */
#include "model/login_response.h"

#include "model/json_read.h"
#include "model/model_text.h"

LoginResponse LoginResponse::fromJson(const Json &json)
{
    ModelText::requireObject(json, "LoginResponse");
    LoginResponse r;
    r.token = JsonRead::stringOrNull(json, "token");
    r.expiresIn = JsonRead::int64(json, "expiresIn");
    return r;
}
