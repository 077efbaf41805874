/*
 * Turns download tasks, their progress, their chunks and a short anime detail record into stored
 * bytes and back. Each of these records has one table that pairs stored field numbers with
 * members, and the adapter's read and write both go through it, so a change to a table takes
 * effect in both directions at once. The status enum has no table: its body is a single byte. A
 * table is built on the first call of its function and shared by all later calls.
 */
#include "core/db/adapters/field_record.h"
#include "core/db/adapters/record_adapters.h"

namespace zuvo {

// The fallback leaves no trace: writing the value back stores the byte of pending, and the unknown
// byte is lost.
DownloadStatusEnum DownloadStatusEnumAdapter::readRecord(BinaryReader &reader) const
{
    // The byte is unsigned, so only the upper bound needs a check: 4 is accepted, 5 reads as
    // pending. A new state with the value 5 needs this bound raised too.
    const quint8 index = reader.readByte();
    // An unknown byte (a newer state, a damaged value) falls back to the first state.
    return index <= 4 ? DownloadStatusEnum(index) : DownloadStatusEnum::pending;
}

// The enumerator's numeric value is the stored form, so reordering the enum would change the
// meaning of bytes already stored.
void DownloadStatusEnumAdapter::writeRecord(
    BinaryWriter &writer, const DownloadStatusEnum &value) const
{
    writer.writeByte(quint8(value));
}

namespace {

// Numbers 4, 9 and 12 have no entry. A body that holds one still reads, but its value is dropped
// at the next write.
const FieldTable<DownloadTaskModel> &taskFields()
{
    using T = DownloadTaskModel;
    // A missing status reads as paused, while an unknown status byte reads as pending. A fallback
    // must have exactly the member's type, because the template deduces it from both; hence
    // qint64(0) rather than 0.
    static const FieldTable<T> table("DownloadTaskModel",
        { field(1, &T::url), field(2, &T::fileName), field(3, &T::savePath),
            field(5, &T::status, DownloadStatusEnum::paused), field(6, &T::progressModel),
            // Missing: the construction time, i.e. the time of reading.
            fieldKeptWhenMissing(7, &T::createdAt), field(8, &T::totalBytes),
            field(10, &T::animeId), field(11, &T::episodeId), field(13, &T::season),
            field(14, &T::episode), field(15, &T::episodeNumberEnd), field(16, &T::quality),
            field(17, &T::server), field(18, &T::jsonPlayer), field(19, &T::storageMode),
            field(20, &T::lastError), field(21, &T::etag), field(22, &T::lastModified),
            field(23, &T::engineVersion), field(24, &T::manifestVersion),
            field(25, &T::pauseReason), field(26, &T::notificationId),
            field(27, &T::artifactSha256), field(28, &T::validationState),
            field(29, &T::nativeSessionId), field(30, &T::connections),
            field(31, &T::expectedSha256), field(32, &T::completedAt),
            field(33, &T::elapsedDownloadMs, qint64(0)), field(34, &T::downloadStartedAt),
            field(35, &T::watchPositionSeconds) });
    return table;
}

const FieldTable<DownloadChunkModel> &chunkFields()
{
    using C = DownloadChunkModel;
    static const FieldTable<C> table("DownloadChunkModel",
        { field(0, &C::index), field(1, &C::start), field(2, &C::end), field(3, &C::receivedBytes),
            field(4, &C::percent) });
    return table;
}

const FieldTable<DownloadProgressModel> &progressFields()
{
    using P = DownloadProgressModel;
    // A body that ends at field 4 still reads, with a writeSpeed of 0.0.
    static const FieldTable<P> table("DownloadProgressModel",
        { field(1, &P::receivedBytes), field(2, &P::percent), field(3, &P::speed),
            field(4, &P::chunks), field(5, &P::writeSpeed, 0.0) });
    return table;
}

const FieldTable<AnimeDetailDlModel> &animeDetailDlFields()
{
    using M = AnimeDetailDlModel;
    static const FieldTable<M> table("AnimeDetailDlModel",
        { field(0, &M::name), field(1, &M::des), field(2, &M::nameFA), field(3, &M::desFA),
            field(4, &M::cover), field(5, &M::coverHorizontal), field(6, &M::id) });
    return table;
}

} // namespace

// The body is read in full before any member is set, and a BoxError on a bad field means no
// half-filled task is returned.
DownloadTaskModel DownloadTaskModelAdapter::readRecord(BinaryReader &reader) const
{
    return taskFields().read(reader);
}

void DownloadTaskModelAdapter::writeRecord(
    BinaryWriter &writer, const DownloadTaskModel &value) const
{
    taskFields().write(writer, value);
}

DownloadChunkModel DownloadChunkModelAdapter::readRecord(BinaryReader &reader) const
{
    return chunkFields().read(reader);
}

void DownloadChunkModelAdapter::writeRecord(
    BinaryWriter &writer, const DownloadChunkModel &value) const
{
    chunkFields().write(writer, value);
}

DownloadProgressModel DownloadProgressModelAdapter::readRecord(BinaryReader &reader) const
{
    return progressFields().read(reader);
}

void DownloadProgressModelAdapter::writeRecord(
    BinaryWriter &writer, const DownloadProgressModel &value) const
{
    progressFields().write(writer, value);
}

AnimeDetailDlModel AnimeDetailDlModelAdapter::readRecord(BinaryReader &reader) const
{
    return animeDetailDlFields().read(reader);
}

void AnimeDetailDlModelAdapter::writeRecord(
    BinaryWriter &writer, const AnimeDetailDlModel &value) const
{
    animeDetailDlFields().write(writer, value);
}

} // namespace zuvo
