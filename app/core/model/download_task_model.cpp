/*
 * Derives changed copies of a download task, keeps its download time, and writes it as JSON or
 * diagnostic text. No method alters the task it is called on, so the caller must keep the returned
 * copy. Time is held in two parts: elapsedDownloadMs sums the finished sessions, and
 * downloadStartedAt is set only while one runs. Starting sets the instant, pausing folds the span
 * into the sum and clears it, and completing pauses first.
 */
#include "core/model/download_task_model.h"

namespace zuvo {

namespace {

// An absent value means "leave as is", so this cannot empty a field; that is what the clear flags
// are for.
template <typename T> void take(std::optional<T> &field, const std::optional<T> &given)
{
    if (given)
        field = given;
}

// A clock set back during a session would give a negative span; the floor of 0 keeps the total
// from shrinking.
qint64 spanMs(const QDateTime &from, const QDateTime &to)
{
    return std::max<qint64>(0, from.msecsTo(to));
}

QString orNull(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("null");
}

QString orNull(const std::optional<qint64> &n)
{
    return n ? QString::number(*n) : QStringLiteral("null");
}

} // namespace

// Fields that DownloadTaskChanges lacks, such as episodeId, savePath and createdAt, carry over
// untouched.
DownloadTaskModel DownloadTaskModel::copyWith(const DownloadTaskChanges &c) const
{
    DownloadTaskModel t = *this;
    if (c.url)
        t.url = *c.url;
    take(t.totalBytes, c.totalBytes);
    if (c.status)
        t.status = *c.status;
    take(t.progressModel, c.progressModel);
    take(t.storageMode, c.storageMode);
    take(t.lastError, c.lastError);
    // The two validators are replaced as a pair, so a new etag is not left beside an old
    // lastModified; an absent one empties its field.
    if (c.replaceValidators) {
        t.etag = c.etag;
        t.lastModified = c.lastModified;
    } else {
        take(t.etag, c.etag);
        take(t.lastModified, c.lastModified);
    }
    take(t.engineVersion, c.engineVersion);
    take(t.manifestVersion, c.manifestVersion);
    take(t.pauseReason, c.pauseReason);
    take(t.notificationId, c.notificationId);
    take(t.artifactSha256, c.artifactSha256);
    take(t.validationState, c.validationState);
    take(t.connections, c.connections);
    take(t.completedAt, c.completedAt);
    if (c.elapsedDownloadMs)
        t.elapsedDownloadMs = *c.elapsedDownloadMs;
    take(t.downloadStartedAt, c.downloadStartedAt);
    take(t.watchPositionSeconds, c.watchPositionSeconds);
    // The clear flags run after the values are taken, which is what lets them win when both are
    // given.
    if (c.clearLastError)
        t.lastError.reset();
    if (c.clearPauseReason)
        t.pauseReason.reset();
    if (c.clearArtifactSha256)
        t.artifactSha256.reset();
    if (c.clearDownloadStartedAt)
        t.downloadStartedAt.reset();
    return t;
}

// The elapsed sum is left alone. A session already running is not folded in but gets a new start
// instant, so pause first to keep its time.
DownloadTaskModel DownloadTaskModel::startDownloadSession() const
{
    return copyWith({ .downloadStartedAt = QDateTime::currentDateTime() });
}

DownloadTaskModel DownloadTaskModel::pauseDownloadSession(std::optional<QDateTime> at) const
{
    // Without a running session nothing changes, so a second pause adds no time.
    if (!downloadStartedAt)
        return *this;
    const QDateTime end = at ? *at : QDateTime::currentDateTime();
    // With 5000 ms stored and a session of 3 seconds the sum becomes 8000. Clearing the start in
    // the same copy keeps that span from being counted again.
    return copyWith({ .elapsedDownloadMs = elapsedDownloadMs + spanMs(*downloadStartedAt, end),
        .clearDownloadStartedAt = true });
}

// Only times are touched; the status has to be set separately. A completedAt from an earlier
// completion is kept.
DownloadTaskModel DownloadTaskModel::completeDownloadSession() const
{
    const QDateTime now = QDateTime::currentDateTime();
    DownloadTaskModel t = pauseDownloadSession(now);
    if (!t.completedAt)
        t.completedAt = now;
    return t;
}

// Gives the sum a pause at this moment would store, without ending the session.
qint64 DownloadTaskModel::liveElapsedMs() const
{
    if (!downloadStartedAt)
        return elapsedDownloadMs;
    return elapsedDownloadMs + spanMs(*downloadStartedAt, QDateTime::currentDateTime());
}

// Every key is written each time, with null for an absent optional, so the set of keys does not
// vary. The running session goes out as its two stored parts, not as the live sum.
Json DownloadTaskModel::toJson() const
{
    Json out = Json::object();
    out["url"] = url.toStdString();
    out["fileName"] = fileName.toStdString();
    out["animeId"] = animeId.toStdString();
    out["episodeId"] = episodeId.toStdString();
    out["savePath"] = savePath.toStdString();
    out["totalBytes"] = json::intOrNull(totalBytes);
    out["status"] = downloadStatusName(status).toStdString();
    out["progressModel"] = progressModel ? progressModel->toJson() : Json(nullptr);
    out["createdAt"] = json::toIso8601(createdAt).toStdString();
    out["season"] = season;
    out["episode"] = episode;
    out["episodeNumberEnd"] = json::intOrNull(episodeNumberEnd);
    out["quality"] = json::textOrNull(quality);
    out["server"] = json::textOrNull(server);
    out["jsonPlayer"] = json::textOrNull(jsonPlayer);
    out["storageMode"] = json::textOrNull(storageMode);
    out["lastError"] = json::textOrNull(lastError);
    out["etag"] = json::textOrNull(etag);
    out["lastModified"] = json::textOrNull(lastModified);
    out["engineVersion"] = json::intOrNull(engineVersion);
    out["manifestVersion"] = json::intOrNull(manifestVersion);
    out["pauseReason"] = json::textOrNull(pauseReason);
    out["notificationId"] = json::intOrNull(notificationId);
    out["artifactSha256"] = json::textOrNull(artifactSha256);
    out["validationState"] = json::textOrNull(validationState);
    out["nativeSessionId"] = json::textOrNull(nativeSessionId);
    out["connections"] = json::intOrNull(connections);
    out["expectedSha256"] = json::textOrNull(expectedSha256);
    out["completedAt"] = json::dateTimeOrNull(completedAt);
    out["elapsedDownloadMs"] = elapsedDownloadMs;
    out["downloadStartedAt"] = json::dateTimeOrNull(downloadStartedAt);
    out["watchPositionSeconds"] = json::intOrNull(watchPositionSeconds);
    return out;
}

// Absent values print as "null", except engineVersion, which prints as 1 here though the JSON has
// null.
QString DownloadTaskModel::textForm() const
{
    QString out;
    out += QStringLiteral("key= ") + episodeId + QLatin1Char('\n');
    out += QStringLiteral("url= ") + url + QLatin1Char('\n');
    out += QStringLiteral("fileName= ") + fileName + QLatin1Char('\n');
    out += QStringLiteral("animeId= ") + animeId + QLatin1Char('\n');
    out += QStringLiteral("savePath= ") + savePath + QLatin1Char('\n');
    out += QStringLiteral("totalBytes= ")
        + (totalBytes ? formatByteSize(double(*totalBytes)) : QStringLiteral("null"))
        + QLatin1Char('\n');
    out += QStringLiteral("status= ") + downloadStatusName(status) + QLatin1Char('\n');
    out += QStringLiteral("progress= ")
        + (progressModel ? progressModel->textForm() : QStringLiteral("null")) + QLatin1Char('\n');
    out += QStringLiteral("season= %1 episode= %2\n").arg(season).arg(episode);
    out += QStringLiteral("quality= ") + orNull(quality) + QStringLiteral(" server= ")
        + orNull(server) + QLatin1Char('\n');
    out += QStringLiteral("engineVersion= ") + QString::number(engineVersion.value_or(1))
        + QStringLiteral(" manifestVersion= ") + orNull(manifestVersion) + QLatin1Char('\n');
    out += QStringLiteral("storageMode= ") + orNull(storageMode) + QStringLiteral(" lastError= ")
        + orNull(lastError) + QStringLiteral(" pauseReason= ") + orNull(pauseReason)
        + QLatin1Char('\n');
    // The live sum is used, so the text of a running task differs from call to call.
    out += QStringLiteral("elapsedDownloadMs= ") + QString::number(liveElapsedMs());
    return out;
}

} // namespace zuvo
