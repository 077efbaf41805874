/*
 * Stands between a datasource that throws and callers that want a value: failures become a
 * DataState or a WatchProgressDelivery. Lists get their thumbnail addresses rewritten on the way.
 * The yes-or-no form of sending progress rests on the detailed one, so failures are sorted in one
 * place.
 */
#include "features/episodes/data/repository/episode_repository.h"

#include "core/model/cover_host.h"
#include "core/network/transport_error.h"
#include "core/network/zuvo_exception.h"
#include "features/episodes/data/datasource/episode_datasource.h"

namespace zuvo {

EpisodeRepositoryIMPL::EpisodeRepositoryIMPL(std::shared_ptr<IEpisodeDatasource> datasource)
    : m_datasource(std::move(datasource))
{ }

QCoro::Task<DataState<QList<AnimeEpisodeModel>>> EpisodeRepositoryIMPL::episodes(
    QString seasonId, QString lang, std::shared_ptr<CancelToken> cancel)
{
    // Keeps the datasource alive during the request even if this repository is destroyed
    // meanwhile.
    std::shared_ptr<IEpisodeDatasource> datasource = m_datasource;
    try {
        const QList<AnimeEpisodeModel> list = co_await datasource->episodes(
            std::move(seasonId), std::move(lang), std::move(cancel));
        QList<AnimeEpisodeModel> rewritten;
        rewritten.reserve(list.size());
        for (const AnimeEpisodeModel &episode : list)
            rewritten.append(episode.withThumbnailUrl(rewriteCoverHost(episode.thumbnailUrl)));
        co_return DataState<QList<AnimeEpisodeModel>>::success(rewritten);
    } catch (...) {
        co_return DataState<QList<AnimeEpisodeModel>>::failure(
            ZuvoException::toZuvoException(std::current_exception()));
    }
}

// Folds refused and failed into false; callers that must tell them apart use deliverWatchProgress.
QCoro::Task<bool> EpisodeRepositoryIMPL::sendWatchProgress(
    QString episodeId, EpisodeProgressRequest request)
{
    const WatchProgressDelivery delivery
        = co_await deliverWatchProgress(std::move(episodeId), request);
    co_return delivery == WatchProgressDelivery::delivered;
}

QCoro::Task<WatchProgressDelivery> EpisodeRepositoryIMPL::deliverWatchProgress(
    QString episodeId, EpisodeProgressRequest request, std::function<void()> onSent)
{
    std::shared_ptr<IEpisodeDatasource> datasource = m_datasource;
    try {
        co_await datasource->sendWatchProgress(std::move(episodeId), request, std::move(onSent));
    } catch (const TransportError &error) {
        const int status = error.response ? error.response->statusCode : 0;
        // Refused means an answer that repeating the same report is not expected to change, such
        // as 404. The statuses 401, 408 and 429 (sign-in, timeout, too many requests) can pass
        // with time, so they count as failed, as does 500. An error without a response has status
        // 0 and is failed too.
        const bool refused = error.kind == TransportErrorKind::badResponse && status >= 400
            && status < 500 && status != 401 && status != 408 && status != 429;
        co_return refused ? WatchProgressDelivery::refused : WatchProgressDelivery::failed;
    } catch (...) {
        // The caller keeps the report in its outbox and tries again later.
        co_return WatchProgressDelivery::failed;
    }
    co_return WatchProgressDelivery::delivered;
}

} // namespace zuvo
