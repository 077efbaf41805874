#pragma once
// An episode's hard-sub link list, fetched over the mirror hosts, on the mirror chosen for it.
#include "core/model/hardsub_player_model.h"
#include "core/resource/data_state.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace zuvo {

class CancelToken;
class IDownloadManager;
class IPingRepository;
class IZuvoPlayerDatasource;

class IZuvoPlayerRepository
{
public:
    virtual ~IZuvoPlayerRepository() = default;
    // Never throws. `cancel` aborts the running request and stops the mirror loop.
    virtual QCoro::Task<DataState<HardsubPlayerModel>> hardsub(
        QString jsonPlayer, std::shared_ptr<CancelToken> cancel = {})
        = 0;
};

class ZuvoPlayerRepositoryIMPL : public IZuvoPlayerRepository
{
public:
    ZuvoPlayerRepositoryIMPL(std::shared_ptr<IZuvoPlayerDatasource> datasource,
        std::shared_ptr<IPingRepository> ping, std::shared_ptr<IDownloadManager> downloadManager);

    QCoro::Task<DataState<HardsubPlayerModel>> hardsub(
        QString jsonPlayer, std::shared_ptr<CancelToken> cancel = {}) override;

private:
    std::shared_ptr<IZuvoPlayerDatasource> m_datasource;
    std::shared_ptr<IPingRepository> m_ping;
    std::shared_ptr<IDownloadManager> m_downloadManager;
};

} // namespace zuvo
