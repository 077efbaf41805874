/*
 * Supplies the download page's quality links by configuring MirrorChoice with a fetch, a ping, a
 * size probe and failure texts. getUrl fills in these stages and leaves the choice between mirrors
 * to MirrorChoice::run. Each link list is fetched through fetchLogged, which logs a failure and
 * passes it on. The stored user's encoded name is a separate lookup that takes no part in the
 * fetch.
 */
#include "features/download/data/repository/download_repository.h"

#include "core/db/stored_user.h"
#include "core/network/transport_error.h"
#include "features/download/data/datasource/download_datasource.h"
#include "l10n/app_localizations.h"
#include "share/download_manager/download_manager.h"
#include "share/playback/data/mirror_choice.h"

#include <QDebug>

namespace zuvo {

namespace {

// A failed mirror gets the whole story in the log: the download page shows none of it.
QCoro::Task<HardsubPlayerModel> fetchLogged(
    std::shared_ptr<IDownloadDatasource> datasource, QString address)
{
    try {
        co_return co_await datasource->getUrl(address);
    } catch (const TransportError &error) {
        // An error that came without a response is logged as status 0 with an empty body.
        const int status = error.response ? error.response->statusCode : 0;
        const QByteArray body = error.response ? error.response->rawBody : QByteArray();
        // The body is cut to its first 512 bytes, so a large error page cannot flood the log.
        qDebug().noquote() << "Download links failed on" << address << "- kind"
                           << transportErrorKindName(error.kind) << "message" << error.message
                           << "status" << status << "body" << QString::fromUtf8(body.left(512));
        // Rethrown unchanged: logging must not hide the failure from the code that awaits this
        // mirror.
        throw;
    } catch (const std::exception &error) {
        qDebug().noquote() << "Download links failed on" << address << ":" << error.what();
        throw;
    }
}

} // namespace

DownloadRepositoryIMPL::DownloadRepositoryIMPL(std::shared_ptr<IDownloadDatasource> datasource,
    std::shared_ptr<IPingRepository> ping, std::shared_ptr<IDownloadManager> downloadManager)
    : m_datasource(std::move(datasource))
    , m_ping(std::move(ping))
    , m_downloadManager(std::move(downloadManager))
{ }

std::optional<QString> IDownloadRepository::encodedUsername() const
{
    const std::optional<UserModel> user = storedUser();
    if (!user)
        return std::nullopt;
    return user->encodedUsername();
}

ZuvoException DownloadRepositoryIMPL::noLinksFailure()
{
    return ZuvoException::fromTexts(&AppLocalizations::downloadLinksFailure);
}

QCoro::Task<DataState<HardsubPlayerModel>> DownloadRepositoryIMPL::getUrl(QString jsonPlayer)
{
    MirrorChoice::Stages stages;
    // The stages capture copies of the shared pointers instead of this, so the datasource and the
    // manager stay alive while the task runs, even if the repository is released first.
    std::shared_ptr<IDownloadDatasource> datasource = m_datasource;
    std::shared_ptr<IDownloadManager> downloadManager = m_downloadManager;
    stages.fetch
        = [datasource](QString address) { return fetchLogged(datasource, std::move(address)); };
    stages.ping = m_ping;
    stages.probeSize
        = [downloadManager](QString url) { return downloadManager->getFileSize(std::move(url)); };
    stages.failure = noLinksFailure();
    stages.latencyFailure = MirrorChoice::streamingLinkFailure();
    return MirrorChoice::run(std::move(stages), std::move(jsonPlayer));
}

} // namespace zuvo
