/*
 * Reads a one-time-code challenge from JSON and works out how long a user must wait before asking
 * for another code. The helpers in otp_detail turn loosely typed members into optional values,
 * fromJson gathers them, and the cooldown methods choose between the timing fields that are
 * present.
 */
#include "share/account/data/model/otp_challenge_response.h"

#include <QDateTime>
#include <cmath>

namespace zuvo {

namespace otp_detail {

// By example: 45 gives 45, 2.9 gives 2, -2.9 gives -2, and the string "45" goes through
// parseInteger.
std::optional<qint64> asInt(const Json *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    if (json::isInteger(*value))
        return value->is_number_unsigned() ? static_cast<qint64>(value->get<quint64>())
                                           : value->get<qint64>();
    if (value->is_number_float()) {
        const double real = value->get<double>();
        // Infinity and NaN have no integer value, and casting them would be undefined behaviour.
        if (!std::isfinite(real))
            return std::nullopt;
        return static_cast<qint64>(std::trunc(real));
    }
    return json::parseInteger(json::textForm(*value));
}

std::optional<QString> optionalTextForm(const Json &object, std::string_view key)
{
    const Json *value = json::member(object, key);
    if (!value)
        return std::nullopt;
    return json::textForm(*value);
}

qint64 currentEpochSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

} // namespace otp_detail

using otp_detail::asInt;
using otp_detail::optionalTextForm;

OtpChannelOption OtpChannelOption::fromJson(const Json &json)
{
    return { optionalTextForm(json, "channel").value_or(QString()),
        optionalTextForm(json, "masked").value_or(QString()) };
}

OtpChallengeResponse OtpChallengeResponse::fromJson(const Json &json)
{
    OtpChallengeResponse r;
    // A reply that is not an object gives the default challenge: empty status, no token and, with
    // no timing fields, a wait of 180 seconds.
    if (!json.is_object())
        return r;
    r.status = optionalTextForm(json, "status").value_or(QString());
    r.sessionToken = optionalTextForm(json, "session_token");
    r.channel = optionalTextForm(json, "channel");
    r.masked = optionalTextForm(json, "masked");
    r.expiresIn = asInt(json::member(json, "expires_in"));
    r.resendAvailableIn = asInt(json::member(json, "resend_available_in"));
    r.resendAvailableUntil = asInt(json::member(json, "resend_available_until"));
    r.resendCooldownSeconds = asInt(json::member(json, "resend_cooldown_seconds"));
    r.purpose = optionalTextForm(json, "purpose");
    const Json *choice = json::member(json, "needs_channel_choice");
    // Either sign is enough: a literal true in the flag, or the status of the same name. The flag
    // given as the string "true" does not count.
    r.needsChannelChoice = (choice && choice->is_boolean() && choice->get<bool>())
        || r.status == QLatin1String("needs_channel_choice");
    if (const Json *options = json::member(json, "options"); options && options->is_array())
        for (const Json &element : *options)
            if (element.is_object())
                r.options.append(OtpChannelOption::fromJson(element));
    return r;
}

// None means keep, so this cannot clear a timing field.
OtpChallengeResponse OtpChallengeResponse::copyWith(
    std::optional<qint64> newResendAvailableIn, std::optional<qint64> newResendAvailableUntil) const
{
    OtpChallengeResponse copy = *this;
    if (newResendAvailableIn)
        copy.resendAvailableIn = newResendAvailableIn;
    if (newResendAvailableUntil)
        copy.resendAvailableUntil = newResendAvailableUntil;
    return copy;
}

qint64 OtpChallengeResponse::cooldownSecondsRemaining(std::optional<qint64> nowSeconds) const
{
    return computeCooldownRemaining(
        resendAvailableIn, cooldownSeconds(), resendAvailableUntil, nowSeconds);
}

// The absolute time wins while it lies ahead: until 1000 at 940 gives 60. Once it has passed, a
// positive relative wait is used, so until 1000 at 1010 with 30 gives 30, and without one 0. With
// only the relative wait, 45 gives 45 and -5 gives 0. With neither, the full cooldown applies. The
// relative wait is returned as stored, whatever the clock says.
qint64 OtpChallengeResponse::computeCooldownRemaining(std::optional<qint64> resendAvailableIn,
    qint64 cooldown, std::optional<qint64> resendAvailableUntil, std::optional<qint64> nowSeconds)
{
    const qint64 now = nowSeconds.value_or(otp_detail::currentEpochSeconds());
    if (resendAvailableUntil) {
        if (*resendAvailableUntil > now)
            return *resendAvailableUntil - now;
        return resendAvailableIn && *resendAvailableIn > 0 ? *resendAvailableIn : 0;
    }
    if (resendAvailableIn)
        return *resendAvailableIn < 1 ? 0 : *resendAvailableIn;
    return cooldown;
}

} // namespace zuvo
