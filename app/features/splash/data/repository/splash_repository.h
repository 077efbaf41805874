/*
 * Separates the version check's callers from its source: they await the interface and get a
 * DataState, while the implementation delegates to a shared datasource.
 */
#pragma once
#include "core/resource/data_state.h"
#include "share/app_update/data/model/version_check_model.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class ISplashDatasource;

class ISplashRepository
{
public:
    virtual ~ISplashRepository() = default;
    // Never throws.
    virtual QCoro::Task<DataState<VersionCheckModel>> checkWindowsVersion(
        QString version, QString languageCode)
        = 0;
};

class SplashRepositoryIMPL : public ISplashRepository
{
public:
    explicit SplashRepositoryIMPL(std::shared_ptr<ISplashDatasource> datasource);

    QCoro::Task<DataState<VersionCheckModel>> checkWindowsVersion(
        QString version, QString languageCode) override;

private:
    // Shared ownership lets a running check hold its own reference, so it can outlast this
    // repository.
    std::shared_ptr<ISplashDatasource> m_datasource;
};

} // namespace zuvo
