#pragma once

#include "core/model/download_progress_model.h"
#include "core/model/download_status_enum.h"
#include "core/utils/json_read.h"

#include <QDateTime>
#include <QMetaType>
#include <QString>

#include <chrono>
#include <optional>

namespace zuvo {

struct DownloadTaskChanges;

// One download task per episode; kept in its box under `episodeId`. Build it with designated
// initialisers; the optional engine fields, `createdAt` (now) and `elapsedDownloadMs` (0) have
// defaults.
struct DownloadTaskModel
{
    QString url;
    QString fileName;
    QString animeId;
    QString episodeId;
    QString savePath;
    std::optional<qint64> totalBytes {};
    DownloadStatusEnum status = DownloadStatusEnum::pending;
    std::optional<DownloadProgressModel> progressModel {};
    QDateTime createdAt = QDateTime::currentDateTime();
    qint64 season = 0;
    qint64 episode = 0;
    std::optional<qint64> episodeNumberEnd {};
    std::optional<QString> quality {};
    std::optional<QString> server {};
    std::optional<QString> jsonPlayer {};
    std::optional<QString> storageMode {};
    std::optional<QString> lastError {};
    std::optional<QString> etag {};
    std::optional<QString> lastModified {};
    std::optional<qint64> engineVersion {};
    std::optional<qint64> manifestVersion {};
    std::optional<QString> pauseReason {};
    std::optional<qint64> notificationId {};
    std::optional<QString> artifactSha256 {};
    std::optional<QString> validationState {};
    std::optional<QString> nativeSessionId {};
    std::optional<qint64> connections {};
    std::optional<QString> expectedSha256 {};
    std::optional<QDateTime> completedAt {};
    qint64 elapsedDownloadMs = 0;
    std::optional<QDateTime> downloadStartedAt {};
    std::optional<qint64> watchPositionSeconds {};

    DownloadTaskModel copyWith(const DownloadTaskChanges &changes) const;

    DownloadTaskModel startDownloadSession() const;
    // Folds the running session (until `at`, now when not given) into elapsedDownloadMs.
    DownloadTaskModel pauseDownloadSession(std::optional<QDateTime> at = std::nullopt) const;
    // Pauses at now and stamps completedAt with the same instant unless it is already set.
    DownloadTaskModel completeDownloadSession() const;
    qint64 liveElapsedMs() const;
    std::chrono::milliseconds liveElapsed() const
    {
        return std::chrono::milliseconds(liveElapsedMs());
    }

    Json toJson() const;
    QString textForm() const;

    bool operator==(const DownloadTaskModel &) const = default;
};

// Named values of DownloadTaskModel::copyWith: a given value replaces the current one; the clear
// flags empty their field and win over a value; replaceValidators makes etag and lastModified
// take the given values even when absent.
struct DownloadTaskChanges
{
    std::optional<QString> url {};
    std::optional<qint64> totalBytes {};
    std::optional<DownloadStatusEnum> status {};
    std::optional<DownloadProgressModel> progressModel {};
    std::optional<QString> storageMode {};
    std::optional<QString> lastError {};
    std::optional<QString> etag {};
    std::optional<QString> lastModified {};
    std::optional<qint64> engineVersion {};
    std::optional<qint64> manifestVersion {};
    std::optional<QString> pauseReason {};
    std::optional<qint64> notificationId {};
    std::optional<QString> artifactSha256 {};
    std::optional<QString> validationState {};
    std::optional<qint64> connections {};
    std::optional<QDateTime> completedAt {};
    std::optional<qint64> elapsedDownloadMs {};
    std::optional<QDateTime> downloadStartedAt {};
    std::optional<qint64> watchPositionSeconds {};
    bool clearLastError = false;
    bool clearPauseReason = false;
    bool clearArtifactSha256 = false;
    bool clearDownloadStartedAt = false;
    bool replaceValidators = false;
};

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::DownloadTaskModel)
