/*
 * Reads token answers leniently, turning absent members into defaults, and sorts a flow answer
 * into tokens or a challenge by its status text.
 */
#include "features/login/data/model/auth_token_response.h"

namespace zuvo {

AuthTokenResponse AuthTokenResponse::fromJson(const Json &json)
{
    AuthTokenResponse r;
    r.access = otp_detail::optionalTextForm(json, "access").value_or(QString());
    r.refresh = otp_detail::optionalTextForm(json, "refresh").value_or(QString());
    const Json *completion = json::member(json, "requires_profile_completion");
    // Only a JSON boolean true sets the flag; a missing member, null or the text "true" reads as
    // false.
    r.requiresProfileCompletion = completion && completion->is_boolean() && completion->get<bool>();
    return r;
}

LoginModel AuthTokenResponse::toLoginModel() const
{
    return LoginModel { std::nullopt, std::nullopt, access, refresh };
}

AuthFlowResult parseFlowResult(const Json &json)
{
    const QString status = otp_detail::optionalTextForm(json, "status").value_or(QString());
    // The comparison is case-sensitive: "OK" or a missing status ends up as a challenge.
    if (status == QLatin1String("registered") || status == QLatin1String("ok"))
        return AuthFlowTokens { AuthTokenResponse::fromJson(json) };
    return AuthFlowOtpChallenge { OtpChallengeResponse::fromJson(json) };
}

} // namespace zuvo
