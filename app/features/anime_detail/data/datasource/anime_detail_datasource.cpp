/*
 * Turns the detail page's reads and writes into HTTP requests and decodes the JSON answers into
 * models; the last method instead writes the offline copy to a local box. A request awaits the
 * access token, builds its options, sends them through the client and hands the body to a model's
 * fromJson where the call returns one. Nothing is caught here, so a failure reaches the caller as
 * an exception. The request methods copy the client before their first await and afterwards use
 * only locals and parameters, so a resumed call does not touch this object.
 */
#include "features/anime_detail/data/datasource/anime_detail_datasource.h"

#include "core/db/hive_boxes.h"
#include "core/network/http_client.h"
#include "core/network/path_segment.h"
#include "core/network/transport_error.h"
#include "core/session/auth_manager.h"

#include <QDebug>

namespace zuvo {

namespace {

// Favourite and rating calls: past the response cache, always with the token ("null" signed
// out, which the service refuses).
QCoro::Task<RequestOptions> authOptions(
    std::shared_ptr<IAuthManager> authManager, CacheOptions cacheOptions)
{
    // Both parameters are taken by value, so the coroutine frame owns them while the token is
    // awaited.
    const std::optional<QString> token = co_await authManager->getAccessToken();
    RequestOptions options;
    options.cacheOptions = cacheOptions.copyWith(CachePolicy::noStore);
    options.headers.set(
        "Authorization", "Bearer " + token.value_or(QString::fromLatin1("null")).toUtf8());
    co_return options;
}

// Hands back a reference, so callers keep the response in a named local until the model has been
// built from it.
const Json &objectBody(const HttpResponse &response)
{
    return json::expectObject(response.json(), "answer");
}

// Id "42" with the tail "rate" gives "anime/42/rate", and without a tail "anime/42". Only the id
// is encoded; the tail is appended as it stands, so it has to be a fixed, path-ready literal.
QString animePath(const QString &animeId, const char *tail = nullptr)
{
    QString path = QString::fromLatin1("anime/") + encodePathSegment(animeId);
    if (tail)
        path += QLatin1Char('/') + QString::fromLatin1(tail);
    return path;
}

} // namespace

AnimeDetailDatasourceIMPL::AnimeDetailDatasourceIMPL(std::shared_ptr<HttpClient> client,
    CacheOptions cacheOptions, std::shared_ptr<IAuthManager> authManager, BoxStore *boxes)
    : m_client(std::move(client))
    , m_cacheOptions(std::move(cacheOptions))
    , m_authManager(std::move(authManager))
    , m_boxes(boxes)
{ }

QCoro::Task<AnimeDetailModel> AnimeDetailDatasourceIMPL::animeDetail(
    QString id, QString lang, std::shared_ptr<CancelToken> cancel)
{
    const std::shared_ptr<HttpClient> client = m_client;
    const CacheOptions cacheOptions = m_cacheOptions;
    const std::optional<QString> token = co_await m_authManager->getAccessToken();
    RequestOptions options;
    // The detail can be read signed out, so a missing token selects another cache setup here
    // instead of the "null" header that authOptions would send.
    if (token) {
        options.cacheOptions = cacheOptions.copyWith(CachePolicy::noStore);
        options.headers.set("Authorization", "Bearer " + token->toUtf8());
    } else {
        // 172800 seconds are 2 x 86400, the two days for which a signed-out answer may be served
        // stale. The policy argument is left unset, unlike in the branch above.
        options.cacheOptions = cacheOptions.copyWith(std::nullopt, std::chrono::seconds(172800));
    }
    options.query = { { QString::fromLatin1("lang"), lang } };
    // Null unless the caller wants to be able to abort the load; the two loads behind the offline
    // copy pass none.
    options.cancelToken = std::move(cancel);
    const HttpResponse response = co_await client->get(animePath(id), options);
    co_return AnimeDetailModel::fromJson(objectBody(response));
}

QCoro::Task<FavoriteStatusModel> AnimeDetailDatasourceIMPL::getFavoriteStatus(QString animeId)
{
    const std::shared_ptr<HttpClient> client = m_client;
    const RequestOptions options = co_await authOptions(m_authManager, m_cacheOptions);
    const HttpResponse response = co_await client->get(
        QString::fromLatin1("favorites/status/") + encodePathSegment(animeId), options);
    co_return FavoriteStatusModel::fromJson(objectBody(response));
}

QCoro::Task<FavoriteStatusModel> AnimeDetailDatasourceIMPL::addToFavorite(QString animeId)
{
    const std::shared_ptr<HttpClient> client = m_client;
    const RequestOptions options = co_await authOptions(m_authManager, m_cacheOptions);
    const QVariantMap body { { QString::fromLatin1("anime_id"), animeId } };
    const HttpResponse response
        = co_await client->post(QString::fromLatin1("favorites"), QVariant(body), options);
    co_return FavoriteStatusModel::fromJson(objectBody(response));
}

QCoro::Task<void> AnimeDetailDatasourceIMPL::removeFromFavorite(qint64 favoriteId)
{
    const std::shared_ptr<HttpClient> client = m_client;
    const RequestOptions options = co_await authOptions(m_authManager, m_cacheOptions);
    // Takes the id of the favourite entry, not the anime's: entry 7 is deleted at "favorites/7".
    // The answer's body is not read, so returning without an exception is the only sign of
    // success.
    const QString path
        = QString::fromLatin1("favorites/") + encodePathSegment(QString::number(favoriteId));
    co_await client->deleteRequest(path, RequestBody(), options);
}

QCoro::Task<UserRatingStatusModel> AnimeDetailDatasourceIMPL::getUserRating(QString animeId)
{
    const std::shared_ptr<HttpClient> client = m_client;
    const RequestOptions options = co_await authOptions(m_authManager, m_cacheOptions);
    const HttpResponse response = co_await client->get(animePath(animeId, "my_rating"), options);
    co_return UserRatingStatusModel::fromJson(objectBody(response));
}

QCoro::Task<UserRatingStatusModel> AnimeDetailDatasourceIMPL::submitUserRating(
    QString animeId, double score)
{
    const std::shared_ptr<HttpClient> client = m_client;
    const RequestOptions options = co_await authOptions(m_authManager, m_cacheOptions);
    const QVariantMap body { { QString::fromLatin1("score"), score } };
    const HttpResponse response
        = co_await client->post(animePath(animeId, "rate"), QVariant(body), options);
    co_return UserRatingStatusModel::fromJson(objectBody(response));
}

QCoro::Task<UserRatingStatusModel> AnimeDetailDatasourceIMPL::removeUserRating(QString animeId)
{
    const std::shared_ptr<HttpClient> client = m_client;
    const RequestOptions options = co_await authOptions(m_authManager, m_cacheOptions);
    const QString path = animePath(animeId, "remove_rating");
    // The body is not passed through objectBody as in the other calls, because a removal may
    // succeed without sending an object.
    const HttpResponse response = co_await client->deleteRequest(path, RequestBody(), options);
    // No body, or one that is no object: nothing is rated any more.
    const Json *body = response.decoded.value.get();
    if (!body || !body->is_object())
        co_return UserRatingStatusModel::notRated();
    co_return UserRatingStatusModel::fromJson(*body);
}

QCoro::Task<bool> AnimeDetailDatasourceIMPL::animeDetailDLSaveInDb(AnimeDetailDlModel record)
{
    // There is no co_await in this method, so m_boxes is used directly without a local copy. An
    // exception from the box leaves before the co_return, so the result is either true or a throw,
    // not false.
    HiveBoxes::animeDetailDl(m_boxes).put(record.id, QVariant::fromValue(record));
    qDebug().noquote() << "======= Save animeDetailDLSaveInDb =================";
    qDebug().noquote() << record.textForm();
    qDebug().noquote() << "======= Save animeDetailDLSaveInDb =================";
    co_return true;
}

} // namespace zuvo
