// The start-up sequence's probes of the mirror host and its decisions on parts and storage.
#include "share/download_manager/download_server_probes.h"

#include "constants/app_constant.h"
#include "core/db/hive_boxes.h"
#include "core/db/settings_readers.h"
#include "core/model/hardsub_player_model.h"
#include "core/network/http_client.h"
#include "core/utils/json_read.h"
#include "share/download_manager/transfer_engine.h"
#include "share/download_manager/transfer_helpers.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <cmath>

namespace zuvo {

// The host is kept as a reference and the store as a plain pointer, so both must outlive this
// object and the coroutines it has running.
DownloadServerProbes::DownloadServerProbes(DownloadTaskHost &host,
    std::shared_ptr<HttpClient> client, std::shared_ptr<HttpClient> downloadClient,
    BoxStore *store, DownloadClientLimits limits, DownloadPlatformCapabilities capabilities)
    : m_host(host)
    , m_client(std::move(client))
    , m_downloadClient(std::move(downloadClient))
    , m_store(store)
    , m_limits(limits)
    , m_capabilities(capabilities)
{ }

// The address is taken by value, as in the other coroutines here: the copy lives in the coroutine
// frame, while a reference could dangle once the caller moves on. Failures are not caught, because
// the start-up sequence looks at the error to decide whether a fresh link is worth fetching.
QCoro::Task<RemoteFileMetadata> DownloadServerProbes::_getRemoteMetadata(QString url)
{
    co_return co_await probeRemoteFile(m_downloadClient, std::move(url), m_limits.probeTimeout);
}

// Asks in two steps. A HEAD answer that names its range support settles the matter; otherwise a
// GET for a single byte shows what the server really does. A failure on the way is logged and
// counts as no support, which makes the transfer run in one part.
QCoro::Task<bool> DownloadServerProbes::_supportsByteRanges(QString url)
{
    QPointer self(this);
    try {
        // Bodiless or one byte: the hour allowed to a silent body does not apply.
        RequestOptions head;
        head.responseType = ResponseType::plain;
        head.acceptedStatus = AcceptedStatus::any2xx;
        head.connectTimeout = m_limits.probeTimeout;
        head.sendTimeout = m_limits.probeTimeout;
        head.receiveTimeout = m_limits.probeTimeout;
        const HttpResponse headAnswer = co_await m_downloadClient->head(url, head);
        // Lower-cased so that "Bytes" and "bytes" compare equal. A missing header or another value
        // matches neither test and leads on to the GET.
        const QByteArray acceptRanges = headAnswer.headers.valueOr("accept-ranges").toLower();
        if (acceptRanges == "bytes")
            co_return true;
        if (acceptRanges == "none")
            co_return false;
        // The GET reads members, so the object must still exist after the wait for the HEAD
        // answer.
        if (!self)
            co_return false;
        RequestOptions probe;
        // Both ends of a range are inclusive, so 0-0 is exactly the first byte.
        probe.headers.set("Range", "bytes=0-0");
        // Without compression the offsets count bytes of the file itself and not of an encoded
        // form of it.
        probe.headers.set("Accept-Encoding", "identity");
        probe.responseType = ResponseType::bytes;
        // A server that ignores the Range header answers 200 with the whole file, which must not
        // pass as support.
        probe.acceptedStatus = AcceptedStatus::only206;
        probe.connectTimeout = m_limits.probeTimeout;
        probe.sendTimeout = m_limits.probeTimeout;
        probe.receiveTimeout = m_limits.probeTimeout;
        const HttpResponse answer = co_await m_downloadClient->get(url, probe);
        static const QRegularExpression oneByte(QString::fromLatin1("^bytes 0-0/\\d+$"));
        const auto contentRange = answer.headers.value("content-range");
        co_return answer.statusCode == 206
            && contentRange &&oneByte.match(QString::fromLatin1(*contentRange)).hasMatch();
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Range probe failed: ") + failureWhat(error));
    }
    co_return false;
}

// True only when the server sent exactly the span that was asked for, out of a file of the
// expected size. For start 100, end 199 and total 5000 the header must read "bytes 100-199/5000";
// a missing header or an unknown total written as "*" gives false.
bool DownloadServerProbes::_contentRangeMatches(
    const HttpHeaders &headers, qint64 start, qint64 end, qint64 total)
{
    const auto value = headers.value("content-range");
    if (!value)
        return false;
    static const QRegularExpression pattern(QString::fromLatin1("^bytes (\\d+)-(\\d+)/(\\d+)$"));
    const QRegularExpressionMatch match = pattern.match(QString::fromLatin1(*value));
    if (!match.hasMatch())
        return false;
    // The pattern admits digit runs of any length, so a number too large for 64 bits is caught
    // here by its failed conversion.
    bool ok1 = false, ok2 = false, ok3 = false;
    const qint64 first = match.captured(1).toLongLong(&ok1);
    const qint64 last = match.captured(2).toLongLong(&ok2);
    const qint64 size = match.captured(3).toLongLong(&ok3);
    return ok1 && ok2 && ok3 && first == start && last == end && size == total;
}

QCoro::Task<bool> DownloadServerProbes::_refreshTaskUrl(QString taskId)
{
    QPointer self(this);
    const std::optional<DownloadTaskModel> current = m_host.task(taskId);
    // The link list address, the quality and the server are all needed to find the same file
    // again; a task lacking one of them cannot be refreshed.
    if (!current || !current->jsonPlayer || current->jsonPlayer->isEmpty() || !current->quality
        || current->quality->isEmpty() || !current->server || current->server->isEmpty())
        co_return false;
    try {
        // Thrown inside the try block so that a missing client is logged and answered with false
        // like a failed request.
        if (!m_client)
            throw std::runtime_error("No API client");
        const QString server = *current->server;
        // Path and query of the stored address are kept; only the scheme and the host are
        // replaced, the host by that of the task's mirror.
        QUrl address(*current->jsonPlayer);
        address.setScheme(QString::fromLatin1("https"));
        address.setHost(AppConstant::mirrorHost(server));
        RequestOptions options;
        options.responseType = ResponseType::plain;
        // A stored list would hand back the same dead link until it goes stale.
        CacheOptions noCache;
        noCache.policy = CachePolicy::noStore;
        noCache.serveOnNetworkFailure = false;
        options.cacheOptions = noCache;
        const HttpResponse answer = co_await m_client->get(address.toString(), options);
        if (!self)
            co_return false;
        const Json body = json::parse(answer.rawBody);
        const Json &sources = json::requireObject(json::expectObject(body, "link list"), "sources");
        const HardsubPlayerModel links = HardsubPlayerModel::fromJson(sources);
        std::optional<QString> chosen;
        // The first entry that has the task's quality wins; the test on chosen keeps later entries
        // from replacing it.
        for (const QMap<QString, QString> &entry : links.listQualityWithDl(server))
            if (!chosen && entry.contains(*current->quality))
                chosen = entry.value(*current->quality);
        if (!chosen)
            co_return false;
        // Read again because the task may have changed or been removed during the request.
        // Building on the earlier copy would write old values back.
        const std::optional<DownloadTaskModel> latest = m_host.task(taskId);
        if (!latest)
            co_return false;
        DownloadTaskModel refreshed = *latest;
        refreshed.url = *chosen;
        refreshed.lastError.reset();
        co_await m_host.updateTask(refreshed, true);
        co_return true;
    } catch (const std::exception &error) {
        downloadLog(QString::fromLatin1("Could not refresh download URL: ") + failureWhat(error));
    }
    co_return false;
}

int DownloadServerProbes::decidePartCount(qint64 totalBytes, int devicePartCount)
{
    // Files under 2 MiB are not split: 2097151 bytes give 1 part, while 2097152 bytes with a
    // device count of 8 give 8. A device count below 1 also ends here, so the result is at least
    // 1.
    if (totalBytes < 2097152 || devicePartCount < 1)
        return 1;
    return std::min(devicePartCount, 16);
}

int DownloadServerProbes::decideDevicePartCount()
{
    const int processors = QThread::idealThreadCount();
    // Kept within 1 to 16, so a machine with 24 threads gets 16.
    return std::clamp(processors > 0 ? processors : 2, 1, 16);
}

// Looks in memory first, then in the settings, and only then decides from the processor. Once
// remembered, the count stays for the life of this object, even if the stored setting changes.
QCoro::Task<int> DownloadServerProbes::_getDevicePartCount()
{
    if (m_devicePartCount)
        co_return *m_devicePartCount;
    if (const std::optional<int> stored = SettingsReaders::downloadParallelParts(m_store)) {
        // Only the upper bound is applied here; decidePartCount turns a value below 1 into one
        // part.
        m_devicePartCount = std::min(*stored, 16);
        co_return *m_devicePartCount;
    }
    const int decided = decideDevicePartCount();
    // Stored so that later runs read this count instead of deciding again.
    HiveBoxes::downloadParallelParts(m_store).put(BoxKey(0u), QVariant::fromValue(qint64(decided)));
    m_devicePartCount = decided;
    co_return decided;
}

QList<DownloadChunkModel> DownloadServerProbes::createChunks(qint64 totalBytes, int count)
{
    QList<DownloadChunkModel> chunks;
    // Keeps the division below from dividing by zero.
    if (count < 1)
        return chunks;
    // Rounded up so that the chunks reach the end of the file. For 10 bytes in 3 chunks the size
    // is 4, giving 0-3, 4-7 and 8-9 with inclusive ends; rounding down to 3 would leave the last
    // byte out.
    const qint64 size = qint64(std::ceil(double(totalBytes) / double(count)));
    for (int i = 0; i < count; ++i)
        chunks.append(DownloadChunkModel {
            .index = i, .start = size * i, .end = std::min(size * (i + 1) - 1, totalBytes - 1) });
    return chunks;
}

QCoro::Task<QString> DownloadServerProbes::_resolveStorageMode(DownloadTaskModel task)
{
    const QString preallocated = QString::fromLatin1("preallocated");
    const QString legacy = QString::fromLatin1("legacyParts");
    // A mode once stored is kept, so a resumed task goes on with the layout its bytes were written
    // in.
    if (task.storageMode)
        co_return *task.storageMode;
    if (task.engineVersion == 2)
        co_return m_capabilities.preallocatedRandomAccessWriter ? preallocated : legacy;
    // Resumable bytes in a partial target, stored chunks or part files are never discarded for
    // a fresh preallocated file.
    const QFileInfo target(task.savePath);
    bool partial = target.exists() && target.size() > 0;
    if (!partial)
        partial = task.progressModel && !task.progressModel->chunks.isEmpty();
    // The folder is listed only when the two cheaper checks found nothing.
    if (!partial)
        partial = co_await _hasPartFiles(task.savePath);
    co_return m_capabilities.preallocatedRandomAccessWriter && !partial ? preallocated : legacy;
}

QCoro::Task<bool> DownloadServerProbes::_hasPartFiles(QString savePath)
{
    if (savePath.isEmpty())
        co_return false;
    const QFileInfo target(savePath);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        co_return false;
    // Any ending after the prefix counts, so both "a.mp4.part0" and "a.mp4.part12" are found for
    // "a.mp4".
    const QString prefix = target.absoluteFilePath() + QString::fromLatin1(".part");
    // Hidden entries are asked for explicitly because Qt leaves them out by default, and a target
    // whose name starts with a dot has hidden part files on Unix.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &entry : entries)
        if (entry.absoluteFilePath().startsWith(prefix))
            co_return true;
    co_return false;
}

} // namespace zuvo
