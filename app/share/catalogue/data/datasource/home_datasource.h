/*
 * Declares the source of the home page's card lists as an abstract interface with one HTTP
 * implementation, so that the repository depends on the interface alone. The methods return
 * coroutine tasks: results and exceptions both arrive when the task is awaited.
 */
#pragma once
#include "core/model/anime_model.h"
#include "core/network/cache/cache_options.h"
#include "share/catalogue/data/model/home_list_query.h"
#include "share/catalogue/data/model/search_response_model.h"

#include <QCoroTask>
#include <QList>
#include <memory>

namespace zuvo {

class HttpClient;
class IAuthManager;

class IHomeDatasource
{
public:
    virtual ~IHomeDatasource() = default;
    // Each throws on any failure: transport, status, malformed answer.
    virtual QCoro::Task<QList<AnimeModel>> slider(QString language, bool forceRefresh) = 0;
    // Gives the cards of the first page only; the total count and the next-page address are
    // dropped.
    virtual QCoro::Task<QList<AnimeModel>> searchSection(
        QString language, bool forceRefresh, HomeListQuery query)
        = 0;
    // Keeps the envelope for paging and takes no force flag, so a page may come from the response
    // cache.
    virtual QCoro::Task<SearchResponseModel> searchSectionPaginated(
        QString language, qint64 page, HomeListQuery query)
        = 0;
    // The day goes into the query unchanged, so it must already be in the service's form, as in
    // AiringDayUtils::apiDays().
    virtual QCoro::Task<QList<AnimeModel>> searchAiringDay(
        QString language, QString day, bool forceRefresh)
        = 0;
};

class HomeDatasourceIMPL : public IHomeDatasource
{
public:
    HomeDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions,
        std::shared_ptr<IAuthManager> authManager);

    // GET dashboard/slider?page=1&lang=<code>: a list of cards.
    QCoro::Task<QList<AnimeModel>> slider(QString language, bool forceRefresh) override;
    // GET search?sort=..&lang=..&page=1[&type=..]: the first page's cards.
    QCoro::Task<QList<AnimeModel>> searchSection(
        QString language, bool forceRefresh, HomeListQuery query) override;
    QCoro::Task<SearchResponseModel> searchSectionPaginated(
        QString language, qint64 page, HomeListQuery query) override;
    // GET search?airing_day=..&lang=..&page=1.
    QCoro::Task<QList<AnimeModel>> searchAiringDay(
        QString language, QString day, bool forceRefresh) override;

private:
    // Shared, so a request in flight can keep the client after this object is gone.
    std::shared_ptr<HttpClient> m_client;
    // The policy for unforced loads; a forced one works on a copy with alwaysFetch.
    CacheOptions m_cacheOptions;
    std::shared_ptr<IAuthManager> m_authManager;
};

} // namespace zuvo
