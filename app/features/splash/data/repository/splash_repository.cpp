/*
 * Awaits the datasource and converts a thrown exception into a failed DataState, so callers test a
 * result instead of catching.
 */
#include "features/splash/data/repository/splash_repository.h"

#include "features/splash/data/datasource/splash_datasource.h"

namespace zuvo {

SplashRepositoryIMPL::SplashRepositoryIMPL(std::shared_ptr<ISplashDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<DataState<VersionCheckModel>> SplashRepositoryIMPL::checkWindowsVersion(
    QString version, QString languageCode)
{
    const std::shared_ptr<ISplashDatasource> datasource = m_datasource;
    // Carries the exception out of the catch block, so the conversion happens after the handler
    // has ended; a successful call returns before reaching it.
    std::exception_ptr failure;
    try {
        VersionCheckModel model
            = co_await datasource->checkWindowsVersion(std::move(version), std::move(languageCode));
        co_return DataState<VersionCheckModel>::success(std::move(model));
    } catch (...) {
        failure = std::current_exception();
    }
    co_return DataState<VersionCheckModel>::failure(ZuvoException::toZuvoException(failure));
}

} // namespace zuvo
