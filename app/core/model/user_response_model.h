/*
 * Value types for the signed-in user, with UserModel as the root that holds the others by value,
 * so a copy is independent of its source. Defaults stand for "nothing received", and optionals
 * keep an absent value apart from zero or empty text. Conversion runs through the fromJson and
 * toJson pairs, and equality compares field by field.
 */
#pragma once

#include "core/model/profile_setup_model.h"
#include "core/utils/json_read.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QStringList>

#include <optional>

namespace zuvo {

// No range is enforced on these numbers, so a progressPercent above 100 would pass through
// unchanged.
struct XpModel
{
    qint64 total = 0;
    qint64 currentLevelXp = 0;
    qint64 levelTotalXp = 0;
    qint64 xpRemaining = 0;
    qint64 progressPercent = 0;
    QString currentRank;
    std::optional<QString> previousRank {};
    QString nextRank;
    qint64 levelStartXp = 0;
    qint64 levelEndXp = 0;

    static XpModel fromJson(const Json &json);
    Json toJson() const;

    // A new field joins the comparison by itself, but has to be added to fromJson and toJson by
    // hand.
    bool operator==(const XpModel &) const = default;
};

// All zeros can come from an object without usable members; an age that was not sent shows as an
// empty UserModel::accountAge instead.
struct AccountAgeModel
{
    qint64 years = 0;
    qint64 months = 0;
    qint64 days = 0;

    static AccountAgeModel fromJson(const Json &json);
    Json toJson() const;

    bool operator==(const AccountAgeModel &) const = default;
};

// The claim times stay as text, unparsed, and the two flags are read on their own, not worked out
// from those times or from the status.
struct BirthdayGiftModel
{
    std::optional<QString> status {};
    bool showButton = false;
    bool canClaim = false;
    std::optional<qint64> year {};
    std::optional<QString> claimOpensAt {};
    std::optional<QString> claimClosesAt {};
    QStringList options;
    std::optional<QString> claimedReward {};
    std::optional<QString> claimedAt {};

    static BirthdayGiftModel fromJson(const Json &json);
    Json toJson() const;

    bool operator==(const BirthdayGiftModel &) const = default;
};

// The signed-in user as the profile answer describes it.
struct UserModel
{
    // Also 0 when the answer has no usable id, so 0 cannot be told apart from an id that was never
    // sent.
    qint64 id = 0;
    QString username;
    QString firstName;
    QString lastName;
    QString email;
    QString role;
    QString rank;
    XpModel xp;
    bool isPremium = false;
    // Read independently of isPremium, so either can be set without the other.
    std::optional<QDateTime> premiumUntil {};
    std::optional<QString> phoneNumber {};
    std::optional<QString> phoneRegion {};
    bool emailVerified = false;
    bool phoneVerified = false;
    std::optional<QString> dateOfBirth {};
    std::optional<qint64> age {};
    std::optional<QDateTime> dateJoined {};
    std::optional<AccountAgeModel> accountAge {};
    std::optional<BirthdayGiftModel> birthdayGift {};
    std::optional<QString> avatarUrl {};
    std::optional<QString> avatarDefaultSlug {};
    bool requiresProfileCompletion = false;
    ProfileSetupModel profileSetup;

    // Forgiving: fails (JsonReadError) only when "xp" is present, not null and not an object.
    static UserModel fromJson(const Json &json);
    Json toJson() const;

    // The user name as UTF-8, URL-safe Base64 with padding, characters reversed ("abc" -> "jJWY").
    QString encodedUsername() const;

    bool operator==(const UserModel &) const = default;
};

} // namespace zuvo

// The macro has to stand outside the namespace and after the complete types; it lets the models
// travel in a QVariant.
Q_DECLARE_METATYPE(zuvo::XpModel)
Q_DECLARE_METATYPE(zuvo::AccountAgeModel)
Q_DECLARE_METATYPE(zuvo::BirthdayGiftModel)
Q_DECLARE_METATYPE(zuvo::UserModel)
