#pragma once
#include "core/network/cache/cache_options.h"
#include "share/app_update/data/model/version_check_model.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class HttpClient;

class ISplashDatasource
{
public:
    virtual ~ISplashDatasource() = default;
    // Throws on any failure: transport, status, an answer that is not a fitting object.
    virtual QCoro::Task<VersionCheckModel> checkWindowsVersion(
        QString version, QString languageCode)
        = 0;
};

class SplashDatasourceIMPL : public ISplashDatasource
{
public:
    SplashDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions);

    // POST "version?lang=<code>" with the platform and version; never cached, never signed.
    QCoro::Task<VersionCheckModel> checkWindowsVersion(
        QString version, QString languageCode) override;

private:
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
};

} // namespace zuvo
