/*
 * Builds the player route's query for a downloaded episode and pushes that route on the router
 * found from a widget; without a router nothing happens. PlayerRouteArguments::from reads the same
 * keys back, so a key renamed on one side has to be renamed on the other.
 */
#include "routers/open_local_episode_player.h"

#include "core/utils/detach.h"
#include "routers/app_navigator.h"
#include "routers/app_router.h"

namespace zuvo {

QList<std::pair<QString, QString>> localEpisodePlayerQuery(const DownloadTaskModel &task,
    const QString &title, std::optional<qint64> startPositionSeconds,
    const QList<EpisodeSegmentModel> &segments, const std::optional<QString> &episodeEndTime,
    std::optional<qint64> durationSeconds)
{
    // A given position wins even when it is 0: passing 0 keeps a saved 300 from being used.
    const std::optional<qint64> start
        = startPositionSeconds ? startPositionSeconds : task.watchPositionSeconds;
    const std::optional<qint64> safe
        = resolveSafeResumeSeconds(durationSeconds, episodeEndTime, start, segments);
    QList<std::pair<QString, QString>> query { { QStringLiteral("localVideoPath"), task.savePath },
        { QStringLiteral("title"), title }, { QStringLiteral("episodeId"), task.episodeId } };
    // Zero or none is left out, and the player route then reads its start position as none.
    if (safe && *safe > 0)
        query.append({ QStringLiteral("startPositionSeconds"), QString::number(*safe) });
    return query;
}

void openLocalEpisodePlayer(const QWidget *context, const DownloadTaskModel &task, QString title,
    std::optional<qint64> startPositionSeconds, QList<EpisodeSegmentModel> segments,
    std::optional<QString> episodeEndTime, std::optional<qint64> durationSeconds)
{
    AppRouter *router = AppRouter::of(context);
    if (!router)
        return;
    detach(router->pushNamed(QStringLiteral("player"), {},
               localEpisodePlayerQuery(
                   task, title, startPositionSeconds, segments, episodeEndTime, durationSeconds)),
        "open local episode player");
}

} // namespace zuvo
