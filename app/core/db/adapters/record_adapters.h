/*
 * Binds each stored record type to a fixed type id and a typed pair of read and write methods.
 * RecordAdapter answers the untyped TypeAdapter interface once for all of them, wrapping and
 * unwrapping the QVariant, so a concrete adapter only supplies readRecord and writeRecord. The ids
 * here run from 5 to 14 without a repeat, and a new adapter needs one of its own.
 */
#pragma once
// The adapters of the records kept in boxes. Type ids and field numbers are part of the stored
// format: never renumber a field; retired numbers stay unused.

#include "core/db/type_adapter.h"
#include "core/model/anime_detail_dl_model.h"
#include "core/model/download_task_model.h"
#include "core/model/user_response_model.h"

namespace zuvo {

// T must be a type QVariant can hold, which means it can be default-constructed and copied.
template <typename T, int Id> class RecordAdapter : public TypeAdapter
{
public:
    // Gives the id at compile time, without an adapter object; typeId() returns the same number
    // through the base class.
    static constexpr int kTypeId = Id;

    int typeId() const override { return Id; }
    // FieldRecord compares a nested record's type exactly with this metatype, so the variant made
    // by read() must hold T itself.
    QMetaType valueType() const override { return QMetaType::fromType<T>(); }
    QVariant read(BinaryReader &reader) const override
    {
        return QVariant::fromValue(readRecord(reader));
    }
    void write(BinaryWriter &writer, const QVariant &value) const override
    {
        // There is no type check here: value<T>() yields a default-constructed T when the variant
        // holds something that can't be converted, and that would be stored. The caller must pass
        // a value of valueType().
        writeRecord(writer, value.value<T>());
    }

    // Must consume exactly the bytes writeRecord produced, since whatever follows in the reader
    // starts right after them.
    virtual T readRecord(BinaryReader &reader) const = 0;
    virtual void writeRecord(BinaryWriter &writer, const T &value) const = 0;
};

// The one adapter here whose body is a bare byte instead of numbered fields. A task's status field
// is stored through it as a nested value.
class DownloadStatusEnumAdapter : public RecordAdapter<DownloadStatusEnum, 5>
{
public:
    DownloadStatusEnum readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const DownloadStatusEnum &value) const override;
};

// Field 5 of a task holds a DownloadStatusEnum, so reading or writing a task depends on that
// adapter too.
class DownloadTaskModelAdapter : public RecordAdapter<DownloadTaskModel, 6>
{
public:
    DownloadTaskModel readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const DownloadTaskModel &value) const override;
};

class DownloadChunkModelAdapter : public RecordAdapter<DownloadChunkModel, 7>
{
public:
    DownloadChunkModel readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const DownloadChunkModel &value) const override;
};

class DownloadProgressModelAdapter : public RecordAdapter<DownloadProgressModel, 8>
{
public:
    DownloadProgressModel readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const DownloadProgressModel &value) const override;
};

class AnimeDetailDlModelAdapter : public RecordAdapter<AnimeDetailDlModel, 9>
{
public:
    AnimeDetailDlModel readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const AnimeDetailDlModel &value) const override;
};

class XpModelAdapter : public RecordAdapter<XpModel, 10>
{
public:
    XpModel readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const XpModel &value) const override;
};

// Field 22 of a user holds a ProfileSetupModel, so storing a user also needs the adapter with id
// 14.
class UserModelAdapter : public RecordAdapter<UserModel, 11>
{
public:
    UserModel readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const UserModel &value) const override;
};

class AccountAgeModelAdapter : public RecordAdapter<AccountAgeModel, 12>
{
public:
    AccountAgeModel readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const AccountAgeModel &value) const override;
};

class BirthdayGiftModelAdapter : public RecordAdapter<BirthdayGiftModel, 13>
{
public:
    BirthdayGiftModel readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const BirthdayGiftModel &value) const override;
};

// Serves as a nested value inside a user; its field numbers start at 0 again and are independent
// of the user's.
class ProfileSetupModelAdapter : public RecordAdapter<ProfileSetupModel, 14>
{
public:
    ProfileSetupModel readRecord(BinaryReader &reader) const override;
    void writeRecord(BinaryWriter &writer, const ProfileSetupModel &value) const override;
};

} // namespace zuvo
