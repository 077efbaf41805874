#pragma once
#include "core/model/hardsub_player_model.h"
#include "core/network/cache/cache_options.h"

#include <QCoroTask>
#include <QString>
#include <memory>

namespace zuvo {

class HttpClient;

class IDownloadDatasource
{
public:
    virtual ~IDownloadDatasource() = default;
    // The quality links of the link list at an absolute address; throws on a transport error or
    // a body without a "sources" object.
    virtual QCoro::Task<HardsubPlayerModel> getUrl(QString url) = 0;
};

class DownloadDatasourceIMPL : public IDownloadDatasource
{
public:
    DownloadDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions);
    QCoro::Task<HardsubPlayerModel> getUrl(QString url) override;

private:
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
};

} // namespace zuvo
