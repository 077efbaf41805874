/*
 * Sends the episode requests over HTTP and decodes the list that comes back. Both calls take their
 * options from one helper, which sets the token, and then add their own part. Nothing is caught
 * here: a failing token read, request or decoding reaches the awaiting caller as an exception.
 */
#include "features/episodes/data/datasource/episode_datasource.h"

#include "core/network/http_client.h"
#include "core/network/path_segment.h"
#include "core/session/auth_manager.h"

#include <QVariantMap>

namespace zuvo {

EpisodeDatasourceIMPL::EpisodeDatasourceIMPL(
    std::shared_ptr<HttpClient> client, std::shared_ptr<IAuthManager> authManager)
    : m_client(std::move(client))
    , m_authManager(std::move(authManager))
{ }

namespace {

// The token is read on every call: a sign-in or refresh since the last one takes effect.
QCoro::Task<RequestOptions> episodeRequestOptions(std::shared_ptr<IAuthManager> authManager)
{
    // The manager is held by the by-value parameter, so it lives through this wait.
    const std::optional<QString> token = co_await authManager->getAccessToken();
    RequestOptions options;
    if (token)
        options.headers.set("Authorization", "Bearer " + token->toUtf8());
    co_return options;
}

} // namespace

QCoro::Task<QList<AnimeEpisodeModel>> EpisodeDatasourceIMPL::episodes(
    QString seasonId, QString lang, std::shared_ptr<CancelToken> cancel)
{
    // The coroutine does not keep the datasource itself alive. With this copy, no member is needed
    // once the token wait has begun.
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options = co_await episodeRequestOptions(m_authManager);
    options.query
        = { { QString::fromLatin1("season"), seasonId }, { QString::fromLatin1("lang"), lang } };
    options.cancelToken = std::move(cancel);
    const HttpResponse response = co_await client->get(QString::fromLatin1("episodes"), options);
    QList<AnimeEpisodeModel> list
        = co_await AnimeEpisodeModel::listFromEncryptedJson(response.json());
    co_return list;
}

QCoro::Task<void> EpisodeDatasourceIMPL::sendWatchProgress(
    QString episodeId, EpisodeProgressRequest request, std::function<void()> onSent)
{
    // Copied before the first wait, as in episodes().
    std::shared_ptr<HttpClient> client = m_client;
    RequestOptions options = co_await episodeRequestOptions(m_authManager);
    options.onSent = std::move(onSent);
    const QVariantMap body {
        { QString::fromLatin1("watch_delta_seconds"), request.watchDeltaSeconds },
        { QString::fromLatin1("position_seconds"), request.positionSeconds },
    };
    // The result is dropped, so returning without an exception is the only sign of success.
    co_await client->post(QString::fromLatin1("episodes/") + encodePathSegment(episodeId)
            + QString::fromLatin1("/progress"),
        QVariant(body), options);
}

} // namespace zuvo
