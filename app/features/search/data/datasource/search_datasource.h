#pragma once
#include "core/model/anime_model.h"
#include "core/network/cache/cache_options.h"
#include "features/search/data/model/genre_model.h"
#include "features/search/data/model/search_filters.h"
#include "share/catalogue/data/model/search_response_model.h"

#include <QCoroTask>
#include <QList>
#include <memory>

namespace zuvo {

class CancelToken;
class HttpClient;

// The catalogue search calls; none of them sends a token. Each throws on any failure.
class ISearchDatasource
{
public:
    virtual ~ISearchDatasource() = default;
    virtual QCoro::Task<SearchResponseModel> search(QString query, QString language,
        std::shared_ptr<CancelToken> cancelToken, SearchFilters filters, qint64 page)
        = 0;
    virtual QCoro::Task<QList<AnimeModel>> getPopular(QString language) = 0;
    virtual QCoro::Task<QList<GenreModel>> getGenres(QString language) = 0;
};

class SearchDatasourceIMPL : public ISearchDatasource
{
public:
    SearchDatasourceIMPL(std::shared_ptr<HttpClient> client, CacheOptions cacheOptions);

    // The address is built here and sent unchanged: "search?q=..&lang=..&page=..", then the
    // filter parameters, each value form-encoded (space as "+", comma as "%2C").
    static QString searchPath(
        const QString &query, const QString &language, const SearchFilters &filters, qint64 page);
    // application/x-www-form-urlencoded: UTF-8, space as "+", all but the RFC 2396 unreserved
    // characters percent-encoded.
    static QString encodeQueryComponent(const QString &text);

    QCoro::Task<SearchResponseModel> search(QString query, QString language,
        std::shared_ptr<CancelToken> cancelToken, SearchFilters filters, qint64 page) override;
    // GET search?sort=popular&lang=..: every result of the answer.
    QCoro::Task<QList<AnimeModel>> getPopular(QString language) override;
    // GET genres?lang=..: the genres with a label; a null answer is no genre.
    QCoro::Task<QList<GenreModel>> getGenres(QString language) override;

private:
    std::shared_ptr<HttpClient> m_client;
    CacheOptions m_cacheOptions;
};

} // namespace zuvo
