#pragma once
// An episode's quality links for the download page: the player's mirror choice, with link lists
// fetched past the answer cache and a failure text of its own.
#include "core/model/hardsub_player_model.h"
#include "core/resource/data_state.h"

#include <QCoroTask>
#include <QString>
#include <memory>
#include <optional>

namespace zuvo {

class IDownloadDatasource;
class IDownloadManager;
class IPingRepository;

class IDownloadRepository
{
public:
    virtual ~IDownloadRepository() = default;
    // Never throws.
    virtual QCoro::Task<DataState<HardsubPlayerModel>> getUrl(QString jsonPlayer) = 0;
    // The encoded name of the stored user, which every offered link carries; none when no user
    // is stored.
    virtual std::optional<QString> encodedUsername() const;
};

class DownloadRepositoryIMPL : public IDownloadRepository
{
public:
    DownloadRepositoryIMPL(std::shared_ptr<IDownloadDatasource> datasource,
        std::shared_ptr<IPingRepository> ping, std::shared_ptr<IDownloadManager> downloadManager);

    QCoro::Task<DataState<HardsubPlayerModel>> getUrl(QString jsonPlayer) override;

    // No mirror answered with a link.
    static ZuvoException noLinksFailure();

private:
    std::shared_ptr<IDownloadDatasource> m_datasource;
    std::shared_ptr<IPingRepository> m_ping;
    std::shared_ptr<IDownloadManager> m_downloadManager;
};

} // namespace zuvo
