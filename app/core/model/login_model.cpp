/*
 * Converts the token pair and its optional messages to and from JSON, using the same four keys
 * both ways so a written record can be read back.
 */
#include "core/model/login_model.h"

namespace zuvo {

LoginModel LoginModel::fromJson(const Json &json)
{
    json::expectObject(json, "LoginModel");
    LoginModel model;
    model.message = json::optionalText(json, "message");
    model.messageFa = json::optionalText(json, "message_fa");
    model.access = json::requireText(json, "access");
    model.refresh = json::requireText(json, "refresh");
    return model;
}

Json LoginModel::toJson() const
{
    Json out = Json::object();
    // Both branches are spelled out as Json because the conditional needs one common type.
    out["message"] = message ? Json(message->toStdString()) : Json(nullptr);
    out["message_fa"] = messageFa ? Json(messageFa->toStdString()) : Json(nullptr);
    out["access"] = access.toStdString();
    out["refresh"] = refresh.toStdString();
    return out;
}

} // namespace zuvo
