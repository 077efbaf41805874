/*
 * Carries the profile-completion flags and the suggested username to and from JSON; reading is
 * lenient and falls back to the shared empty instance.
 */
#include "core/model/profile_setup_model.h"

#include "core/model/user_json.h"

namespace zuvo {

const ProfileSetupModel &ProfileSetupModel::empty()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const ProfileSetupModel instance;
    return instance;
}

ProfileSetupModel ProfileSetupModel::fromJson(const Json &json)
{
    if (!json.is_object())
        return empty();
    using namespace userjson;
    // Positional: swapping two of the flags would still compile.
    return { asBool(json, "missing_first_name"), asBool(json, "missing_last_name"),
        asBool(json, "username_conflict"), asOptionalText(json, "suggested_username") };
}

Json ProfileSetupModel::toJson() const
{
    Json out = Json::object();
    out["missing_first_name"] = missingFirstName;
    out["missing_last_name"] = missingLastName;
    out["username_conflict"] = usernameConflict;
    out["suggested_username"] = json::textOrNull(suggestedUsername);
    return out;
}

} // namespace zuvo
