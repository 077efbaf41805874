#include "core/db/adapters/field_record.h"
#include "core/db/adapters/record_adapters.h"

namespace zuvo {

DownloadStatusEnum DownloadStatusEnumAdapter::readRecord(BinaryReader &reader) const
{
    const quint8 index = reader.readByte();
    // An unknown byte (a newer state, a damaged value) falls back to the first state.
    return index <= 4 ? DownloadStatusEnum(index) : DownloadStatusEnum::pending;
}

void DownloadStatusEnumAdapter::writeRecord(
    BinaryWriter &writer, const DownloadStatusEnum &value) const
{
    writer.writeByte(quint8(value));
}

DownloadTaskModel DownloadTaskModelAdapter::readRecord(BinaryReader &reader) const
{
    const FieldRecord f = FieldRecord::read(reader, "DownloadTaskModel");
    DownloadTaskModel t;
    t.url = f.text(1);
    t.fileName = f.text(2);
    t.savePath = f.text(3);
    t.status = f.value(5).isValid() ? f.record<DownloadStatusEnum>(5) : DownloadStatusEnum::paused;
    t.progressModel = f.optionalRecord<DownloadProgressModel>(6);
    if (const auto created = f.optionalDateTime(7))
        t.createdAt = *created; // else the construction time, i.e. the time of reading
    t.totalBytes = f.optionalInteger(8);
    t.animeId = f.text(10);
    t.episodeId = f.text(11);
    t.season = f.integer(13);
    t.episode = f.integer(14);
    t.episodeNumberEnd = f.optionalInteger(15);
    t.quality = f.optionalText(16);
    t.server = f.optionalText(17);
    t.jsonPlayer = f.optionalText(18);
    t.storageMode = f.optionalText(19);
    t.lastError = f.optionalText(20);
    t.etag = f.optionalText(21);
    t.lastModified = f.optionalText(22);
    t.engineVersion = f.optionalInteger(23);
    t.manifestVersion = f.optionalInteger(24);
    t.pauseReason = f.optionalText(25);
    t.notificationId = f.optionalInteger(26);
    t.artifactSha256 = f.optionalText(27);
    t.validationState = f.optionalText(28);
    t.nativeSessionId = f.optionalText(29);
    t.connections = f.optionalInteger(30);
    t.expectedSha256 = f.optionalText(31);
    t.completedAt = f.optionalDateTime(32);
    t.elapsedDownloadMs = f.integerOr(33, 0);
    t.downloadStartedAt = f.optionalDateTime(34);
    t.watchPositionSeconds = f.optionalInteger(35);
    return t;
}

void DownloadTaskModelAdapter::writeRecord(BinaryWriter &writer, const DownloadTaskModel &t) const
{
    FieldRecordWriter w(writer, 32);
    w.field(1, t.url);
    w.field(2, t.fileName);
    w.field(3, t.savePath);
    w.record(5, t.status);
    w.record(6, t.progressModel);
    w.field(7, t.createdAt);
    w.field(8, t.totalBytes);
    w.field(10, t.animeId);
    w.field(11, t.episodeId);
    w.field(13, t.season);
    w.field(14, t.episode);
    w.field(15, t.episodeNumberEnd);
    w.field(16, t.quality);
    w.field(17, t.server);
    w.field(18, t.jsonPlayer);
    w.field(19, t.storageMode);
    w.field(20, t.lastError);
    w.field(21, t.etag);
    w.field(22, t.lastModified);
    w.field(23, t.engineVersion);
    w.field(24, t.manifestVersion);
    w.field(25, t.pauseReason);
    w.field(26, t.notificationId);
    w.field(27, t.artifactSha256);
    w.field(28, t.validationState);
    w.field(29, t.nativeSessionId);
    w.field(30, t.connections);
    w.field(31, t.expectedSha256);
    w.field(32, t.completedAt);
    w.field(33, t.elapsedDownloadMs);
    w.field(34, t.downloadStartedAt);
    w.field(35, t.watchPositionSeconds);
}

DownloadChunkModel DownloadChunkModelAdapter::readRecord(BinaryReader &reader) const
{
    const FieldRecord f = FieldRecord::read(reader, "DownloadChunkModel");
    return { f.integer(0), f.integer(1), f.integer(2), f.integer(3), f.real(4) };
}

void DownloadChunkModelAdapter::writeRecord(BinaryWriter &writer, const DownloadChunkModel &c) const
{
    FieldRecordWriter w(writer, 5);
    w.field(0, c.index);
    w.field(1, c.start);
    w.field(2, c.end);
    w.field(3, c.receivedBytes);
    w.field(4, c.percent);
}

DownloadProgressModel DownloadProgressModelAdapter::readRecord(BinaryReader &reader) const
{
    const FieldRecord f = FieldRecord::read(reader, "DownloadProgressModel");
    DownloadProgressModel p;
    p.receivedBytes = f.integer(1);
    p.percent = f.real(2);
    p.speed = f.real(3);
    p.chunks = f.recordList<DownloadChunkModel>(4);
    p.writeSpeed = f.realOr(5, 0.0);
    return p;
}

void DownloadProgressModelAdapter::writeRecord(
    BinaryWriter &writer, const DownloadProgressModel &p) const
{
    FieldRecordWriter w(writer, 5);
    w.field(1, p.receivedBytes);
    w.field(2, p.percent);
    w.field(3, p.speed);
    QVariantList chunks;
    chunks.reserve(p.chunks.size());
    for (const DownloadChunkModel &chunk : p.chunks)
        chunks.append(QVariant::fromValue(chunk));
    w.field(4, QVariant(chunks));
    w.field(5, p.writeSpeed);
}

AnimeDetailDlModel AnimeDetailDlModelAdapter::readRecord(BinaryReader &reader) const
{
    const FieldRecord f = FieldRecord::read(reader, "AnimeDetailDlModel");
    AnimeDetailDlModel m;
    m.name = f.text(0);
    m.des = f.text(1);
    m.nameFA = f.text(2);
    m.desFA = f.text(3);
    m.cover = f.text(4);
    m.coverHorizontal = f.optionalText(5);
    m.id = f.text(6);
    return m;
}

void AnimeDetailDlModelAdapter::writeRecord(BinaryWriter &writer, const AnimeDetailDlModel &m) const
{
    FieldRecordWriter w(writer, 7);
    w.field(0, m.name);
    w.field(1, m.des);
    w.field(2, m.nameFA);
    w.field(3, m.desFA);
    w.field(4, m.cover);
    w.field(5, m.coverHorizontal);
    w.field(6, m.id);
}

} // namespace zuvo
