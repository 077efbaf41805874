/*
 * Fetches the home page's card lists over HTTP as coroutines. A call first builds its options
 * (token, cache policy), then sends the GET and parses the JSON on a worker through offThread. The
 * three search calls share getSearch and differ in their query and in how much of the answer they
 * return; the slider has its own endpoint and a bare list as its answer. Nothing is caught here,
 * so a failure at any step reaches whoever awaits the task.
 */
#include "share/catalogue/data/datasource/home_datasource.h"

#include "core/network/http_client.h"
#include "core/session/auth_manager.h"
#include "core/utils/off_thread.h"

namespace zuvo {

namespace {

using Query = QList<std::pair<QString, QString>>;

// The token is read per call, so a sign-in or sign-out takes effect on the next request. A forced
// load always asks the service; an unforced one may be answered from the response cache.
QCoro::Task<RequestOptions> requestOptions(
    std::shared_ptr<IAuthManager> authManager, CacheOptions cacheOptions, bool forceRefresh)
{
    // The arguments are taken by value because the coroutine may suspend here, and references to a
    // caller's temporaries could dangle by the time it resumes.
    const std::optional<QString> token = co_await authManager->getAccessToken();
    RequestOptions options;
    options.cacheOptions
        = forceRefresh ? cacheOptions.copyWith(CachePolicy::alwaysFetch) : cacheOptions;
    // Signed out means no Authorization header at all, not an empty one.
    if (token)
        options.headers.set("Authorization", "Bearer " + token->toUtf8());
    co_return options;
}

Query sectionQuery(const QString &language, qint64 page, HomeListQuery query)
{
    // For popularDonghua, page 2 and language "en" this gives sort=popular, lang=en, page=2,
    // type=donghua. For latestEpisode homeListType has no value and "type" is left out.
    Query out { { QString::fromLatin1("sort"), homeListSort(query) },
        { QString::fromLatin1("lang"), language },
        { QString::fromLatin1("page"), QString::number(page) } };
    if (const std::optional<QString> type = homeListType(query))
        out.append({ QString::fromLatin1("type"), *type });
    return out;
}

QList<AnimeModel> readSlider(const Json &answer)
{
    // The check is needed because iterating a JSON object would walk its values as if they were
    // cards. One card that fails to parse gives up the whole list.
    if (!answer.is_array())
        throw JsonReadError("slider: the answer is not a list");
    QList<AnimeModel> cards;
    cards.reserve(qsizetype(answer.size()));
    for (const Json &item : answer)
        cards.append(AnimeModel::fromJson(item));
    return cards;
}

QCoro::Task<SearchResponseModel> getSearch(std::shared_ptr<HttpClient> client,
    std::shared_ptr<IAuthManager> authManager, CacheOptions cacheOptions, bool forceRefresh,
    Query query)
{
    RequestOptions options
        = co_await requestOptions(std::move(authManager), std::move(cacheOptions), forceRefresh);
    // The query is set after requestOptions returns, since that helper fills in only the cache
    // policy and the header.
    options.query = std::move(query);
    const HttpResponse response = co_await client->get(QString::fromLatin1("search"), options);
    // The home tab's nine answers arrive together: each is read on the pool, which leaves the loop
    // free for the next answer and the tab's paint.
    QCoro::Task<SearchResponseModel> reading = offThread(
        [answer = response.sharedJson()] { return SearchResponseModel::fromJson(*answer); });
    co_return co_await std::move(reading);
}

} // namespace

HomeDatasourceIMPL::HomeDatasourceIMPL(std::shared_ptr<HttpClient> client,
    CacheOptions cacheOptions, std::shared_ptr<IAuthManager> authManager)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
    , m_authManager(std::move(authManager))
{ }

QCoro::Task<QList<AnimeModel>> HomeDatasourceIMPL::slider(QString language, bool forceRefresh)
{
    // Copied before the first co_await. After it the coroutine uses only its own locals and
    // parameters, so it no longer depends on this object being alive; keep to that when adding
    // steps.
    const std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options = co_await requestOptions(m_authManager, m_cacheOptions, forceRefresh);
    options.query = { { QString::fromLatin1("page"), QString::fromLatin1("1") },
        { QString::fromLatin1("lang"), language } };
    const HttpResponse response
        = co_await client->get(QString::fromLatin1("dashboard/slider"), options);
    QCoro::Task<QList<AnimeModel>> reading
        = offThread([answer = response.sharedJson()] { return readSlider(*answer); });
    co_return co_await std::move(reading);
}

QCoro::Task<QList<AnimeModel>> HomeDatasourceIMPL::searchSection(
    QString language, bool forceRefresh, HomeListQuery query)
{
    // The members are copied into getSearch's parameters before anything suspends, so the running
    // request holds its own client and token source.
    const SearchResponseModel page = co_await getSearch(
        m_client, m_authManager, m_cacheOptions, forceRefresh, sectionQuery(language, 1, query));
    co_return page.results;
}

QCoro::Task<SearchResponseModel> HomeDatasourceIMPL::searchSectionPaginated(
    QString language, qint64 page, HomeListQuery query)
{
    // Paging has no forced variant: false keeps the configured cache policy. The whole envelope is
    // returned because the caller needs "next" to go on.
    co_return co_await getSearch(
        m_client, m_authManager, m_cacheOptions, false, sectionQuery(language, page, query));
}

QCoro::Task<QList<AnimeModel>> HomeDatasourceIMPL::searchAiringDay(
    QString language, QString day, bool forceRefresh)
{
    // No sort or type is sent here, and only the first page of the day is asked for.
    Query query { { QString::fromLatin1("airing_day"), day },
        { QString::fromLatin1("lang"), language },
        { QString::fromLatin1("page"), QString::fromLatin1("1") } };
    const SearchResponseModel page = co_await getSearch(
        m_client, m_authManager, m_cacheOptions, forceRefresh, std::move(query));
    co_return page.results;
}

} // namespace zuvo
