#include "core/db/adapters/field_record.h"
#include "core/db/adapters/record_adapters.h"

namespace zuvo {

XpModel XpModelAdapter::readRecord(BinaryReader &reader) const
{
    const FieldRecord f = FieldRecord::read(reader, "XpModel");
    XpModel x;
    x.total = f.integer(0);
    x.currentLevelXp = f.integer(1);
    x.levelTotalXp = f.integer(2);
    x.xpRemaining = f.integer(3);
    x.progressPercent = f.integer(4);
    x.currentRank = f.text(5);
    x.nextRank = f.text(6);
    x.levelStartXp = f.integer(7);
    x.levelEndXp = f.integer(8);
    x.previousRank = f.optionalText(9);
    return x;
}

void XpModelAdapter::writeRecord(BinaryWriter &writer, const XpModel &x) const
{
    FieldRecordWriter w(writer, 10);
    w.field(0, x.total);
    w.field(1, x.currentLevelXp);
    w.field(2, x.levelTotalXp);
    w.field(3, x.xpRemaining);
    w.field(4, x.progressPercent);
    w.field(5, x.currentRank);
    w.field(6, x.nextRank);
    w.field(7, x.levelStartXp);
    w.field(8, x.levelEndXp);
    w.field(9, x.previousRank);
}

UserModel UserModelAdapter::readRecord(BinaryReader &reader) const
{
    const FieldRecord f = FieldRecord::read(reader, "UserModel");
    UserModel u;
    u.id = f.integer(0);
    u.username = f.text(1);
    u.email = f.text(2);
    u.role = f.text(3);
    u.rank = f.text(4);
    u.xp = f.record<XpModel>(5);
    u.isPremium = f.boolean(6);
    u.premiumUntil = f.optionalDateTime(7);
    u.emailVerified = f.boolean(8);
    u.phoneVerified = f.boolean(9);
    u.firstName = f.textOr(10, QString());
    u.lastName = f.textOr(11, QString());
    u.phoneNumber = f.optionalText(12);
    u.phoneRegion = f.optionalText(13);
    u.dateOfBirth = f.optionalText(14);
    u.age = f.optionalInteger(15);
    u.dateJoined = f.optionalDateTime(16);
    u.accountAge = f.optionalRecord<AccountAgeModel>(17);
    u.birthdayGift = f.optionalRecord<BirthdayGiftModel>(18);
    u.avatarUrl = f.optionalText(19);
    u.avatarDefaultSlug = f.optionalText(20);
    u.requiresProfileCompletion = f.booleanOr(21, false);
    u.profileSetup = f.optionalRecord<ProfileSetupModel>(22).value_or(ProfileSetupModel::empty());
    return u;
}

void UserModelAdapter::writeRecord(BinaryWriter &writer, const UserModel &u) const
{
    FieldRecordWriter w(writer, 23);
    w.field(0, u.id);
    w.field(1, u.username);
    w.field(2, u.email);
    w.field(3, u.role);
    w.field(4, u.rank);
    w.record(5, u.xp);
    w.field(6, u.isPremium);
    w.field(7, u.premiumUntil);
    w.field(8, u.emailVerified);
    w.field(9, u.phoneVerified);
    w.field(10, u.firstName);
    w.field(11, u.lastName);
    w.field(12, u.phoneNumber);
    w.field(13, u.phoneRegion);
    w.field(14, u.dateOfBirth);
    w.field(15, u.age);
    w.field(16, u.dateJoined);
    w.record(17, u.accountAge);
    w.record(18, u.birthdayGift);
    w.field(19, u.avatarUrl);
    w.field(20, u.avatarDefaultSlug);
    w.field(21, u.requiresProfileCompletion);
    w.record(22, u.profileSetup);
}

AccountAgeModel AccountAgeModelAdapter::readRecord(BinaryReader &reader) const
{
    const FieldRecord f = FieldRecord::read(reader, "AccountAgeModel");
    return { f.integer(0), f.integer(1), f.integer(2) };
}

void AccountAgeModelAdapter::writeRecord(BinaryWriter &writer, const AccountAgeModel &a) const
{
    FieldRecordWriter w(writer, 3);
    w.field(0, a.years);
    w.field(1, a.months);
    w.field(2, a.days);
}

BirthdayGiftModel BirthdayGiftModelAdapter::readRecord(BinaryReader &reader) const
{
    const FieldRecord f = FieldRecord::read(reader, "BirthdayGiftModel");
    BirthdayGiftModel g;
    g.status = f.optionalText(0);
    g.showButton = f.booleanOr(1, false);
    g.canClaim = f.booleanOr(2, false);
    g.year = f.optionalInteger(3);
    g.claimOpensAt = f.optionalText(4);
    g.claimClosesAt = f.optionalText(5);
    g.options = f.textListOr(6, {});
    g.claimedReward = f.optionalText(7);
    g.claimedAt = f.optionalText(8);
    return g;
}

void BirthdayGiftModelAdapter::writeRecord(BinaryWriter &writer, const BirthdayGiftModel &g) const
{
    FieldRecordWriter w(writer, 9);
    w.field(0, g.status);
    w.field(1, g.showButton);
    w.field(2, g.canClaim);
    w.field(3, g.year);
    w.field(4, g.claimOpensAt);
    w.field(5, g.claimClosesAt);
    w.field(6, QVariant(g.options));
    w.field(7, g.claimedReward);
    w.field(8, g.claimedAt);
}

ProfileSetupModel ProfileSetupModelAdapter::readRecord(BinaryReader &reader) const
{
    const FieldRecord f = FieldRecord::read(reader, "ProfileSetupModel");
    return { f.booleanOr(0, false), f.booleanOr(1, false), f.booleanOr(2, false),
        f.optionalText(3) };
}

void ProfileSetupModelAdapter::writeRecord(BinaryWriter &writer, const ProfileSetupModel &p) const
{
    FieldRecordWriter w(writer, 4);
    w.field(0, p.missingFirstName);
    w.field(1, p.missingLastName);
    w.field(2, p.usernameConflict);
    w.field(3, p.suggestedUsername);
}

} // namespace zuvo
