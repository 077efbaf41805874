#pragma once
#include "core/model/login_model.h"
#include "core/utils/json_read.h"
#include "share/account/data/model/otp_challenge_response.h"

#include <variant>

namespace zuvo {

// The token answer of a sign-in step. A missing token reads as empty text; the repository refuses
// to store such a pair.
struct AuthTokenResponse
{
    QString access;
    QString refresh;
    bool requiresProfileCompletion = false;

    static AuthTokenResponse fromJson(const Json &json);
    // The stored session record: the token pair, no messages.
    LoginModel toLoginModel() const;
    bool hasTokenPair() const { return !access.isEmpty() && !refresh.isEmpty(); }

    bool operator==(const AuthTokenResponse &) const = default;
};

struct AuthFlowTokens
{
    AuthTokenResponse tokens;
    bool operator==(const AuthFlowTokens &) const = default;
};

struct AuthFlowOtpChallenge
{
    OtpChallengeResponse challenge;
    bool operator==(const AuthFlowOtpChallenge &) const = default;
};

// A step that either signs in at once or asks for a code.
using AuthFlowResult = std::variant<AuthFlowTokens, AuthFlowOtpChallenge>;

// "ok" and "registered" (exactly) are token answers; any other status is a challenge.
AuthFlowResult parseFlowResult(const Json &json);

} // namespace zuvo
