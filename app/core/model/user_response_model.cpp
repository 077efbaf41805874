/*
 * Turns the profile answer into value structs and turns those structs back into JSON under the
 * same member names. UserModel::fromJson drives the reading: nested objects go to the models for
 * XP, account age, birthday gift and profile setup, while plain members go through the userjson
 * reads, which replace missing or odd values instead of failing. The toJson methods walk the same
 * tree the other way and write absent optionals as null. Both directions spell the keys by hand,
 * so a key changed on one side only raises no error and simply reads back as a default.
 */
#include "core/model/user_response_model.h"

#include "core/model/user_json.h"

#include <algorithm>

namespace zuvo {

using namespace userjson;

namespace {

// Json holds its text as std::string, and toStdString gives the UTF-8 that JSON needs.
std::string utf8(const QString &text)
{
    return text.toStdString();
}

} // namespace

// The figures are copied as received, without recomputing or comparing them. An empty object is
// valid input and gives zeros, empty ranks and no previous rank; UserModel::fromJson relies on
// that when "xp" is missing.
XpModel XpModel::fromJson(const Json &json)
{
    XpModel x;
    x.total = asInt(json, "total");
    x.currentLevelXp = asInt(json, "current_level_xp");
    x.levelTotalXp = asInt(json, "level_total_xp");
    x.xpRemaining = asInt(json, "xp_remaining");
    x.progressPercent = asInt(json, "progress_percent");
    x.currentRank = asText(json, "current_rank");
    x.previousRank = asOptionalText(json, "previous_rank");
    x.nextRank = asText(json, "next_rank");
    x.levelStartXp = asInt(json, "level_start_xp");
    x.levelEndXp = asInt(json, "level_end_xp");
    return x;
}

Json XpModel::toJson() const
{
    Json out = Json::object();
    out["total"] = total;
    out["current_level_xp"] = currentLevelXp;
    out["level_total_xp"] = levelTotalXp;
    out["xp_remaining"] = xpRemaining;
    out["progress_percent"] = progressPercent;
    out["current_rank"] = utf8(currentRank);
    out["previous_rank"] = json::textOrNull(previousRank);
    out["next_rank"] = utf8(nextRank);
    out["level_start_xp"] = levelStartXp;
    out["level_end_xp"] = levelEndXp;
    return out;
}

AccountAgeModel AccountAgeModel::fromJson(const Json &json)
{
    // The values are matched to the fields by position, in the order the struct declares them. All
    // three are qint64, so reordering the fields there would swap the numbers without a compile
    // error.
    return { asInt(json, "years"), asInt(json, "months"), asInt(json, "days") };
}

Json AccountAgeModel::toJson() const
{
    Json out = Json::object();
    out["years"] = years;
    out["months"] = months;
    out["days"] = days;
    return out;
}

BirthdayGiftModel BirthdayGiftModel::fromJson(const Json &json)
{
    BirthdayGiftModel g;
    g.status = asOptionalText(json, "status");
    // Both flags need the JSON literal true: an answer with "can_claim": "true" or 1 reads as
    // false.
    g.showButton = asBool(json, "show_button");
    g.canClaim = asBool(json, "can_claim");
    g.year = asOptionalInt(json, "year");
    g.claimOpensAt = asOptionalText(json, "claim_opens_at");
    g.claimClosesAt = asOptionalText(json, "claim_closes_at");
    g.options = asTextList(json, "options");
    g.claimedReward = asOptionalText(json, "claimed_reward");
    g.claimedAt = asOptionalText(json, "claimed_at");
    return g;
}

Json BirthdayGiftModel::toJson() const
{
    Json out = Json::object();
    out["status"] = json::textOrNull(status);
    out["show_button"] = showButton;
    out["can_claim"] = canClaim;
    out["year"] = json::intOrNull(year);
    out["claim_opens_at"] = json::textOrNull(claimOpensAt);
    out["claim_closes_at"] = json::textOrNull(claimClosesAt);
    // Starting from an explicit array makes an empty option list come out as [] and not as null.
    Json list = Json::array();
    for (const QString &option : options)
        list.push_back(utf8(option));
    out["options"] = std::move(list);
    out["claimed_reward"] = json::textOrNull(claimedReward);
    out["claimed_at"] = json::textOrNull(claimedAt);
    return out;
}

UserModel UserModel::fromJson(const Json &json)
{
    UserModel u;
    u.id = asInt(json, "id");
    u.username = asText(json, "username");
    u.firstName = asText(json, "first_name");
    u.lastName = asText(json, "last_name");
    u.email = asText(json, "email");
    u.role = asText(json, "role");
    u.rank = asText(json, "rank");
    // A missing member and a JSON null both arrive here as a null pointer, so the type check below
    // sees real values only.
    const Json *xp = json::member(json, "xp");
    // This is the one strict spot in the read: "xp": 12 throws and the whole user is lost, whereas
    // a wrong type elsewhere falls back to a default.
    if (xp && !xp->is_object())
        throw JsonReadError("\"xp\": expected object or null, got " + json::typeName(*xp));
    // The empty object stands in for an absent "xp", so the field needs no optional and reads as
    // all zeros.
    u.xp = XpModel::fromJson(xp ? *xp : Json::object());
    u.isPremium = asBool(json, "is_premium");
    u.premiumUntil = asDateTime(json, "premium_until");
    u.phoneNumber = asOptionalText(json, "phone_number");
    u.phoneRegion = asOptionalText(json, "phone_region");
    u.emailVerified = asBool(json, "email_verified");
    u.phoneVerified = asBool(json, "phone_verified");
    u.dateOfBirth = asOptionalText(json, "date_of_birth");
    u.age = asOptionalInt(json, "age");
    u.dateJoined = asDateTime(json, "date_joined");
    // A value of the wrong type is dropped here, not reported: "account_age": 3 leaves accountAge
    // empty. The birthday gift follows the same rule.
    if (const Json *age = json::member(json, "account_age"); age && age->is_object())
        u.accountAge = AccountAgeModel::fromJson(*age);
    if (const Json *gift = json::member(json, "birthday_gift"); gift && gift->is_object())
        u.birthdayGift = BirthdayGiftModel::fromJson(*gift);
    u.avatarUrl = asOptionalText(json, "avatar_url");
    u.avatarDefaultSlug = asOptionalText(json, "avatar_default_slug");
    u.requiresProfileCompletion = asBool(json, "requires_profile_completion");
    const Json *setup = json::member(json, "profile_setup");
    u.profileSetup = setup ? ProfileSetupModel::fromJson(*setup) : ProfileSetupModel::empty();
    return u;
}

// Writes all members, even absent ones, as null. Since fromJson treats null like a missing member,
// absence survives a round trip. Forgiven input comes out in its normal form: an "age" of "30" is
// read as 30 and written as a number.
Json UserModel::toJson() const
{
    Json out = Json::object();
    out["id"] = id;
    out["username"] = utf8(username);
    out["first_name"] = utf8(firstName);
    out["last_name"] = utf8(lastName);
    out["email"] = utf8(email);
    out["role"] = utf8(role);
    out["rank"] = utf8(rank);
    out["xp"] = xp.toJson();
    out["is_premium"] = isPremium;
    out["premium_until"] = json::dateTimeOrNull(premiumUntil);
    out["phone_number"] = json::textOrNull(phoneNumber);
    out["phone_region"] = json::textOrNull(phoneRegion);
    out["email_verified"] = emailVerified;
    out["phone_verified"] = phoneVerified;
    out["date_of_birth"] = json::textOrNull(dateOfBirth);
    out["age"] = json::intOrNull(age);
    out["date_joined"] = json::dateTimeOrNull(dateJoined);
    out["account_age"] = accountAge ? accountAge->toJson() : Json(nullptr);
    out["birthday_gift"] = birthdayGift ? birthdayGift->toJson() : Json(nullptr);
    out["avatar_url"] = json::textOrNull(avatarUrl);
    out["avatar_default_slug"] = json::textOrNull(avatarDefaultSlug);
    out["requires_profile_completion"] = requiresProfileCompletion;
    out["profile_setup"] = profileSetup.toJson();
    return out;
}

// The reversal runs on the Base64 text, which is plain ASCII, so it cannot tear a multi-byte
// character apart. Padding moves to the front: "ab" encodes to "YWI=" and becomes "=IWY". To
// decode, reverse first and then undo the Base64. An empty name gives an empty text.
QString UserModel::encodedUsername() const
{
    QString encoded
        = QString::fromLatin1(username.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    std::reverse(encoded.begin(), encoded.end());
    return encoded;
}

} // namespace zuvo
