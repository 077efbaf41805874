/*
 * Stores the user record and the smaller records that describe the user's level, account age,
 * birthday gift and profile setup. Each has a single table of numbered fields, built on first use,
 * and its adapter only passes the reader or writer on to that table. The entries with a third
 * argument decide how tolerant reading is: those fields may be missing or null, while the others
 * follow the member's type, where an optional becomes empty and anything else throws BoxError.
 */
#include "core/db/adapters/field_record.h"
#include "core/db/adapters/record_adapters.h"

namespace zuvo {

namespace {

// No entry has a fallback, so a body lacking one of these numbers reads only if that member is
// optional.
const FieldTable<XpModel> &xpFields()
{
    using X = XpModel;
    static const FieldTable<X> table("XpModel",
        { field(0, &X::total), field(1, &X::currentLevelXp), field(2, &X::levelTotalXp),
            field(3, &X::xpRemaining), field(4, &X::progressPercent), field(5, &X::currentRank),
            field(6, &X::nextRank), field(7, &X::levelStartXp), field(8, &X::levelEndXp),
            field(9, &X::previousRank) });
    return table;
}

// New fields belong at the end with a number above 22, and with a fallback or an optional type, or
// users stored earlier would no longer read.
const FieldTable<UserModel> &userFields()
{
    using U = UserModel;
    // The fallback for field 22 is made once, when the table is built, and copied into each user
    // that lacks the field. QString() is spelled out because the fallback must have the member's
    // exact type.
    static const FieldTable<U> table("UserModel",
        { field(0, &U::id), field(1, &U::username), field(2, &U::email), field(3, &U::role),
            field(4, &U::rank), field(5, &U::xp), field(6, &U::isPremium),
            field(7, &U::premiumUntil), field(8, &U::emailVerified), field(9, &U::phoneVerified),
            field(10, &U::firstName, QString()), field(11, &U::lastName, QString()),
            field(12, &U::phoneNumber), field(13, &U::phoneRegion), field(14, &U::dateOfBirth),
            field(15, &U::age), field(16, &U::dateJoined), field(17, &U::accountAge),
            field(18, &U::birthdayGift), field(19, &U::avatarUrl), field(20, &U::avatarDefaultSlug),
            field(21, &U::requiresProfileCompletion, false),
            field(22, &U::profileSetup, ProfileSetupModel::empty()) });
    return table;
}

const FieldTable<AccountAgeModel> &accountAgeFields()
{
    using A = AccountAgeModel;
    static const FieldTable<A> table(
        "AccountAgeModel", { field(0, &A::years), field(1, &A::months), field(2, &A::days) });
    return table;
}

// A gift stored without fields 1, 2 and 6 reads as no button, not claimable and no options. A
// stored null counts as missing too, but a number in place of a flag throws.
const FieldTable<BirthdayGiftModel> &birthdayGiftFields()
{
    using G = BirthdayGiftModel;
    static const FieldTable<G> table("BirthdayGiftModel",
        { field(0, &G::status), field(1, &G::showButton, false), field(2, &G::canClaim, false),
            field(3, &G::year), field(4, &G::claimOpensAt), field(5, &G::claimClosesAt),
            field(6, &G::options, QStringList()), field(7, &G::claimedReward),
            field(8, &G::claimedAt) });
    return table;
}

// The three flags default to false, so a body that lacks them reads as a profile with nothing
// missing and no username conflict.
const FieldTable<ProfileSetupModel> &profileSetupFields()
{
    using P = ProfileSetupModel;
    static const FieldTable<P> table("ProfileSetupModel",
        { field(0, &P::missingFirstName, false), field(1, &P::missingLastName, false),
            field(2, &P::usernameConflict, false), field(3, &P::suggestedUsername) });
    return table;
}

} // namespace

XpModel XpModelAdapter::readRecord(BinaryReader &reader) const
{
    return xpFields().read(reader);
}

void XpModelAdapter::writeRecord(BinaryWriter &writer, const XpModel &value) const
{
    xpFields().write(writer, value);
}

// A damaged required field fails the whole user: the BoxError leaves before any UserModel is
// returned.
UserModel UserModelAdapter::readRecord(BinaryReader &reader) const
{
    return userFields().read(reader);
}

// Writes all 23 fields each time, including empty optionals as null and values equal to their
// fallback, so the count byte does not depend on the content.
void UserModelAdapter::writeRecord(BinaryWriter &writer, const UserModel &value) const
{
    userFields().write(writer, value);
}

AccountAgeModel AccountAgeModelAdapter::readRecord(BinaryReader &reader) const
{
    return accountAgeFields().read(reader);
}

void AccountAgeModelAdapter::writeRecord(BinaryWriter &writer, const AccountAgeModel &value) const
{
    accountAgeFields().write(writer, value);
}

BirthdayGiftModel BirthdayGiftModelAdapter::readRecord(BinaryReader &reader) const
{
    return birthdayGiftFields().read(reader);
}

// The options go out as a text list, one of the two forms that textListOr() accepts on the way
// back.
void BirthdayGiftModelAdapter::writeRecord(
    BinaryWriter &writer, const BirthdayGiftModel &value) const
{
    birthdayGiftFields().write(writer, value);
}

ProfileSetupModel ProfileSetupModelAdapter::readRecord(BinaryReader &reader) const
{
    return profileSetupFields().read(reader);
}

void ProfileSetupModelAdapter::writeRecord(
    BinaryWriter &writer, const ProfileSetupModel &value) const
{
    profileSetupFields().write(writer, value);
}

} // namespace zuvo
