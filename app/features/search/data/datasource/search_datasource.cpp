/*
 * Builds relative GET paths for the catalogue search, sends them through a shared HTTP client and
 * turns the JSON answers into models. A search runs through searchPath, which form-encodes the
 * query and the filter values, while the popular and genre calls append the language to a fixed
 * path. Each request starts from the same configured cache options and adjusts its own copy.
 * Nothing is caught here, so network and parse errors reach the awaiting caller.
 */
#include "features/search/data/datasource/search_datasource.h"

#include "core/network/http_client.h"

namespace zuvo {

SearchDatasourceIMPL::SearchDatasourceIMPL(
    std::shared_ptr<HttpClient> client, CacheOptions cacheOptions)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
{ }

QString SearchDatasourceIMPL::encodeQueryComponent(const QString &text)
{
    // Letters, digits and - _ . ! ~ * ' ( ) stay; a space becomes "+" after encoding the rest.
    QByteArray encoded = QUrl::toPercentEncoding(text, "!~*'() ", "");
    // Spaces were left alone above so they can be swapped here; a literal plus is already "%2B" by
    // now and cannot be confused with one. "a b+c" becomes "a+b%2Bc".
    encoded.replace(' ', '+');
    return QString::fromLatin1(encoded);
}

QString SearchDatasourceIMPL::searchPath(
    const QString &query, const QString &language, const SearchFilters &filters, qint64 page)
{
    // The language goes in as given, unlike the query and the filter values. "one piece" in "en"
    // on page 2 gives "search?q=one+piece&lang=en&page=2".
    QString path = QStringLiteral("search?q=") + encodeQueryComponent(query)
        + QStringLiteral("&lang=") + language + QStringLiteral("&page=") + QString::number(page);
    // Values arrive unencoded, so a genre set joined as "1,2" is sent as "&genres=1%2C2".
    for (const auto &[key, value] : filters.toQueryParameters())
        path += QLatin1Char('&') + key + QLatin1Char('=') + encodeQueryComponent(value);
    return path;
}

QCoro::Task<SearchResponseModel> SearchDatasourceIMPL::search(QString query, QString language,
    std::shared_ptr<CancelToken> cancelToken, SearchFilters filters, qint64 page)
{
    // The coroutine holds its own reference, so the client outlives the wait even if this
    // datasource is destroyed meanwhile.
    const std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    // Only searches override the policy; the other two calls keep the configured one and change
    // just maxStale.
    options.cacheOptions = m_cacheOptions.copyWith(CachePolicy::alwaysFetch);
    options.cancelToken = std::move(cancelToken);
    const HttpResponse response
        = co_await client->get(searchPath(query, language, filters, page), options);
    co_return SearchResponseModel::fromJson(response.json());
}

QCoro::Task<QList<AnimeModel>> SearchDatasourceIMPL::getPopular(QString language)
{
    const std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    CacheOptions cache = m_cacheOptions;
    // One hour, set on a local copy so that the shared options stay as configured.
    cache.maxStale = std::chrono::seconds(3600);
    options.cacheOptions = cache;
    const HttpResponse response = co_await client->get(
        QString::fromLatin1("search?sort=popular&lang=") + language, options);
    const SearchResponseModel answer = SearchResponseModel::fromJson(response.json());
    QList<AnimeModel> results = answer.results;
    co_return results;
}

QCoro::Task<QList<GenreModel>> SearchDatasourceIMPL::getGenres(QString language)
{
    const std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options;
    CacheOptions cache = m_cacheOptions;
    // One day (24 x 3600 seconds).
    cache.maxStale = std::chrono::seconds(86400);
    options.cacheOptions = cache;
    const HttpResponse response
        = co_await client->get(QString::fromLatin1("genres?lang=") + language, options);
    QList<GenreModel> genres;
    // Checked on the raw bytes before json() is called, so a blank body gives an empty list
    // without being parsed.
    if (response.rawBody.trimmed().isEmpty())
        co_return genres;
    // A reference into response, which stays in the coroutine frame until the loop is done.
    const Json &answer = response.json();
    if (answer.is_null())
        co_return genres;
    if (!answer.is_array())
        throw JsonReadError("genres: the answer is not a list");
    for (const Json &item : answer) {
        // A non-text id or label throws and fails the whole list, whereas a missing or empty label
        // only drops that one genre.
        GenreModel genre = GenreModel::fromJson(item);
        if (!genre.label.isEmpty())
            genres.append(std::move(genre));
    }
    co_return genres;
}

} // namespace zuvo
