#pragma once
#include "core/utils/json_read.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuvo {

// One way the service offers to deliver a code.
struct OtpChannelOption
{
    QString channel;
    QString masked;

    static OtpChannelOption fromJson(const Json &json);
    bool operator==(const OtpChannelOption &) const = default;
};

// A one-time-code challenge: sign-in, sign-up, resend and contact verification answer with it.
// Read tolerantly: no member is required and a mistyped value reads as absent.
struct OtpChallengeResponse
{
    static constexpr qint64 defaultCooldownSeconds = 180;

    QString status;
    std::optional<QString> sessionToken;
    std::optional<QString> channel;
    std::optional<QString> masked;
    std::optional<qint64> expiresIn;
    // Seconds from the answer's arrival.
    std::optional<qint64> resendAvailableIn;
    // Seconds since the Unix epoch.
    std::optional<qint64> resendAvailableUntil;
    std::optional<qint64> resendCooldownSeconds;
    std::optional<QString> purpose;
    bool needsChannelChoice = false;
    QList<OtpChannelOption> options;

    static OtpChallengeResponse fromJson(const Json &json);

    // Only the resend timing changes, each field only when a value is given.
    OtpChallengeResponse copyWith(std::optional<qint64> newResendAvailableIn,
        std::optional<qint64> newResendAvailableUntil) const;

    qint64 cooldownSeconds() const
    {
        return resendCooldownSeconds.value_or(defaultCooldownSeconds);
    }
    // Seconds until a resend is allowed; nowSeconds defaults to the current time.
    qint64 cooldownSecondsRemaining(std::optional<qint64> nowSeconds = std::nullopt) const;
    static qint64 computeCooldownRemaining(std::optional<qint64> resendAvailableIn, qint64 cooldown,
        std::optional<qint64> resendAvailableUntil,
        std::optional<qint64> nowSeconds = std::nullopt);

    bool operator==(const OtpChallengeResponse &) const = default;
};

namespace otp_detail {
// Absent or null: none; integers as they are; other numbers truncated toward zero; anything else
// parsed from its text form.
std::optional<qint64> asInt(const Json *value);
// The text form of a member; none when it is missing or null.
std::optional<QString> optionalTextForm(const Json &object, std::string_view key);
qint64 currentEpochSeconds();
} // namespace otp_detail

} // namespace zuvo
