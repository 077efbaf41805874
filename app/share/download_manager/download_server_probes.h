#pragma once
// What the start-up sequence learns before a transfer: the remote file's size and validators,
// whether the server takes byte ranges, a fresh link from the link list, how many parts the file
// is split into and which storage mode the transfer uses. Its own piece: it asks and decides, it
// writes no file.
#include "core/model/download_task_model.h"
#include "core/network/http_types.h"
#include "share/download_manager/download_client.h"
#include "share/download_manager/platform/download_platform_service.h"

#include <QCoroTask>
#include <QObject>
#include <memory>
#include <optional>

namespace zuvo {

class BoxStore;
class DownloadTaskHost;
class HttpClient;

class DownloadServerProbes : public QObject
{
    Q_OBJECT
public:
    // `client` is the shared API client, used only for the link list.
    DownloadServerProbes(DownloadTaskHost &host, std::shared_ptr<HttpClient> client,
        std::shared_ptr<HttpClient> downloadClient, BoxStore *store, DownloadClientLimits limits,
        DownloadPlatformCapabilities capabilities);

    QCoro::Task<RemoteFileMetadata> _getRemoteMetadata(QString url);
    QCoro::Task<bool> _supportsByteRanges(QString url);
    static bool _contentRangeMatches(
        const HttpHeaders &headers, qint64 start, qint64 end, qint64 total);
    // Takes the task's quality from a fresh link list of its mirror; false when it cannot.
    QCoro::Task<bool> _refreshTaskUrl(QString taskId);

    static int decidePartCount(qint64 totalBytes, int devicePartCount);
    static int decideDevicePartCount();
    QCoro::Task<int> _getDevicePartCount();
    static QList<DownloadChunkModel> createChunks(qint64 totalBytes, int count);
    QCoro::Task<QString> _resolveStorageMode(DownloadTaskModel task);
    static QCoro::Task<bool> _hasPartFiles(QString savePath);

private:
    DownloadTaskHost &m_host;
    std::shared_ptr<HttpClient> m_client;
    std::shared_ptr<HttpClient> m_downloadClient;
    BoxStore *m_store;
    DownloadClientLimits m_limits;
    DownloadPlatformCapabilities m_capabilities;
    std::optional<int> m_devicePartCount;
};

} // namespace zuvo
