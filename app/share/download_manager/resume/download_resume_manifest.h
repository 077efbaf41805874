#pragma once
// The resume manifest of a transfer that writes one preallocated file at random offsets: which
// bytes of each range are durably written, the server's validators and the state of the final
// verification. Kept next to the target, checksummed, with the file it replaced as a backup.
#include "core/utils/json_read.h"
#include "core/model/download_chunk_model.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace zuvo {

struct DownloadResumeManifest
{
    static constexpr qint64 kVersion = 1;

    qint64 version = kVersion;
    QString taskId;
    qint64 totalBytes = 0;
    std::optional<QString> etag;
    std::optional<QString> lastModified;
    qint64 generation = 1;
    // "downloading", "verifying", "installing" or "validated".
    QString validationState;
    std::optional<QString> artifactSha256;
    QList<DownloadChunkModel> chunks;

    // The payload object, members in file order.
    Json toJson() const;
    // Strict member types (JsonReadError); the version is not checked here.
    static DownloadResumeManifest fromJson(const Json &payload);

    bool operator==(const DownloadResumeManifest &) const = default;
};

// A manifest file could not be written, renamed or deleted.
class ResumeManifestError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Saves crash-safely (temporary file flushed to storage, then backup and renames) and loads the
// newest valid one of the current file and its backup. Saves of one task must not overlap.
class DownloadResumeManifestStore
{
public:
    static QString pathFor(const QString &savePath);
    static QString backupPathFor(const QString &savePath);
    static QString temporaryPathFor(const QString &savePath);

    // Throws ResumeManifestError.
    QCoro::Task<void> save(QString savePath, DownloadResumeManifest manifest);
    // None when neither file holds a valid manifest; never throws.
    QCoro::Task<std::optional<DownloadResumeManifest>> load(QString savePath);
    // Removes all three files; throws ResumeManifestError.
    QCoro::Task<void> remove(QString savePath);
    QCoro::Task<QString> _digest(QString text);

    // The file text of a manifest: {"checksum":...,"payload":...} in compact JSON.
    static QByteArray encode(const DownloadResumeManifest &manifest);
    static QString digestOf(const QByteArray &utf8);

private:
    static std::optional<DownloadResumeManifest> readOne(const QString &path);
};

} // namespace zuvo
