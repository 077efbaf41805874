/*
 * Turns a resume manifest into checksummed JSON and back, and rotates it through files beside the
 * target. save encodes the manifest, writes it to a temporary file and moves it into place by
 * renames; load reads the current file and the backup through readOne and chooses by generation.
 * The generation is stored as given, so that choice relies on callers raising it. The checksum
 * covers the payload's compact text, so encode and readOne must both use compactBytes. The
 * coroutines await nothing, so their file work blocks the calling thread.
 */
#include "share/download_manager/resume/download_resume_manifest.h"

#include "core/utils/durable_file.h"

#include <QCryptographicHash>
#include <QFile>

namespace zuvo {

namespace {

// Compact text, no white space between tokens; doubles keep a decimal point and their shortest
// round-trip digits, so re-encoding a parsed payload reproduces it.
std::string compact(const Json &value)
{
    // Invalid UTF-8 is replaced instead of throwing. Other arguments here could change the text
    // and so make checksums of stored files fail.
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

QByteArray compactBytes(const Json &value)
{
    const std::string text = compact(value);
    return QByteArray(text.data(), qsizetype(text.size()));
}

// A missing file counts as deleted, so a removal that failed halfway can be repeated.
void removeIfExists(const QString &path)
{
    if (QFile::exists(path) && !QFile::remove(path))
        throw ResumeManifestError(QStringLiteral("Cannot delete %1").arg(path).toStdString());
}

// QFile::rename does not overwrite an existing target, so save has to clear each name before
// moving a file to it.
void renameFile(const QString &from, const QString &to)
{
    QFile file(from);
    if (!file.rename(to))
        throw ResumeManifestError(QStringLiteral("Cannot rename %1 to %2: %3")
                                      .arg(from, to, file.errorString())
                                      .toStdString());
}

void writeDurably(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw ResumeManifestError(
            QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()).toStdString());
    // The order matters: flush hands Qt's buffer to the system, and only then can a sync through
    // the handle cover those bytes. A failure may leave a partial temporary file, which the next
    // save truncates.
    if (file.write(bytes) != bytes.size() || !file.flush() || !syncToStorage(file.handle()))
        throw ResumeManifestError(
            QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace

Json DownloadResumeManifest::toJson() const
{
    Json chunkList = Json::array();
    for (const DownloadChunkModel &chunk : chunks)
        chunkList.push_back(chunk.toJson());
    Json out = Json::object();
    out["version"] = version;
    out["taskId"] = taskId.toStdString();
    out["totalBytes"] = totalBytes;
    out["etag"] = json::textOrNull(etag);
    out["lastModified"] = json::textOrNull(lastModified);
    out["generation"] = generation;
    out["validationState"] = validationState.toStdString();
    out["artifactSha256"] = json::textOrNull(artifactSha256);
    out["chunks"] = std::move(chunkList);
    return out;
}

// Reads the members without checking that the chunks fit into totalBytes; that is left to the
// caller.
DownloadResumeManifest DownloadResumeManifest::fromJson(const Json &payload)
{
    json::expectObject(payload, "DownloadResumeManifest");
    DownloadResumeManifest m;
    m.version = json::requireInt(payload, "version");
    m.taskId = json::requireText(payload, "taskId");
    m.totalBytes = json::requireInt(payload, "totalBytes");
    m.etag = json::optionalText(payload, "etag");
    m.lastModified = json::optionalText(payload, "lastModified");
    m.generation = json::requireInt(payload, "generation");
    m.validationState = json::requireText(payload, "validationState");
    m.artifactSha256 = json::optionalText(payload, "artifactSha256");
    const Json &chunkList = json::requireList(payload, "chunks");
    for (const Json &chunk : chunkList)
        m.chunks.append(DownloadChunkModel::fromJson(chunk));
    return m;
}

// For "a.zip" the three names are "a.zip.resume.json", "a.zip.resume.bak" and
// "a.zip.resume.json.tmp", all in the target's folder, so the renames stay within one directory.
QString DownloadResumeManifestStore::pathFor(const QString &savePath)
{
    return savePath + QStringLiteral(".resume.json");
}

QString DownloadResumeManifestStore::backupPathFor(const QString &savePath)
{
    return savePath + QStringLiteral(".resume.bak");
}

QString DownloadResumeManifestStore::temporaryPathFor(const QString &savePath)
{
    return pathFor(savePath) + QStringLiteral(".tmp");
}

// Gives 64 lower-case hex digits; readOne compares them exactly, so the case must not change.
QString DownloadResumeManifestStore::digestOf(const QByteArray &utf8)
{
    return QString::fromLatin1(QCryptographicHash::hash(utf8, QCryptographicHash::Sha256).toHex());
}

QByteArray DownloadResumeManifestStore::encode(const DownloadResumeManifest &manifest)
{
    const Json payload = manifest.toJson();
    Json file = Json::object();
    // The checksum covers the payload alone, since it cannot cover the object that contains it.
    file["checksum"] = digestOf(compactBytes(payload)).toStdString();
    file["payload"] = payload;
    return compactBytes(file);
}

QCoro::Task<QString> DownloadResumeManifestStore::_digest(QString text)
{
    co_return digestOf(text.toUtf8());
}

QCoro::Task<void> DownloadResumeManifestStore::save(
    QString savePath, DownloadResumeManifest manifest)
{
    const QString current = pathFor(savePath);
    const QString backup = backupPathFor(savePath);
    const QString temporary = temporaryPathFor(savePath);
    // Comes before any change to the existing files: if encoding or writing throws, the current
    // manifest and the backup are untouched.
    writeDurably(temporary, encode(manifest));
    // Each step leaves a readable manifest behind: the current one until it becomes the backup,
    // then the backup until the new one is in place.
    removeIfExists(backup);
    // The first save finds no current file and skips this. Later, with generation 4 current and 3
    // as backup, saving 5 deletes 3, makes 4 the backup and moves 5 into place.
    if (QFile::exists(current))
        renameFile(current, backup);
    renameFile(temporary, current);
    co_return;
}

// Treats every defect, from a missing file to a wrong member type, as no manifest, so that load
// can fall back to the other file.
std::optional<DownloadResumeManifest> DownloadResumeManifestStore::readOne(const QString &path)
{
    try {
        QFile file(path);
        if (!file.exists() || !file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const Json document = json::parse(file.readAll());
        if (!document.is_object())
            return std::nullopt;
        const Json *payload = json::member(document, "payload");
        const Json *checksum = json::member(document, "checksum");
        if (!payload || !payload->is_object() || !checksum || !checksum->is_string())
            return std::nullopt;
        // The parsed payload is written out again for the digest, so differing white space in the
        // file passes while a changed value does not.
        if (digestOf(compactBytes(*payload)) != json::toQString(*checksum))
            return std::nullopt;
        DownloadResumeManifest manifest = DownloadResumeManifest::fromJson(*payload);
        // An intact file of another version is refused too, as its members might mean something
        // else.
        if (manifest.version != DownloadResumeManifest::kVersion)
            return std::nullopt;
        return manifest;
    } catch (...) {
        return std::nullopt;
    }
}

QCoro::Task<std::optional<DownloadResumeManifest>> DownloadResumeManifestStore::load(
    QString savePath)
{
    std::optional<DownloadResumeManifest> current = readOne(pathFor(savePath));
    std::optional<DownloadResumeManifest> backup = readOne(backupPathFor(savePath));
    // An equal generation keeps the current file: 5 against 5 gives the current one, 4 against 5
    // the backup. Without a valid current file the backup's result is returned even if empty. A
    // leftover temporary file is not considered.
    if (!current || (backup && current->generation < backup->generation))
        co_return backup;
    co_return current;
}

QCoro::Task<void> DownloadResumeManifestStore::remove(QString savePath)
{
    // Stops at the first file that cannot be deleted; if that is the backup, a later load can
    // still return the manifest in it.
    removeIfExists(pathFor(savePath));
    removeIfExists(backupPathFor(savePath));
    removeIfExists(temporaryPathFor(savePath));
    co_return;
}

} // namespace zuvo
