#pragma once
#include "core/model/anime_episode_model.h"
#include "core/model/episode_segment_model.h"
#include "core/model/episode_video_qualities.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuvo {

// What the player plays: an episode streamed from the service or a downloaded file.
class IPlayerInfo
{
public:
    virtual ~IPlayerInfo() = default;
};

class HardSubPlayerInfo : public IPlayerInfo
{
public:
    HardSubPlayerInfo() = default;
    HardSubPlayerInfo(EpisodeVideoQualities qualities, std::optional<QString> jsonPlayer,
        std::optional<qint64> startPositionSeconds, QList<EpisodeSegmentModel> segments = {},
        std::optional<QString> startTime = std::nullopt,
        std::optional<QString> endTime = std::nullopt,
        std::optional<QString> animeTitle = std::nullopt, QList<AnimeEpisodeModel> episodes = {})
        : qualities(std::move(qualities))
        , jsonPlayer(std::move(jsonPlayer))
        , startPositionSeconds(startPositionSeconds)
        , segments(std::move(segments))
        , startTime(std::move(startTime))
        , endTime(std::move(endTime))
        , animeTitle(std::move(animeTitle))
        , episodes(std::move(episodes))
    { }

    // A bare link-list address: no direct link, segments, episodes, clocks or title.
    static HardSubPlayerInfo fromJsonPlayer(
        QString jsonPlayer, std::optional<qint64> startPositionSeconds)
    {
        return HardSubPlayerInfo({}, std::move(jsonPlayer), startPositionSeconds);
    }

    EpisodeVideoQualities qualities;
    std::optional<QString> jsonPlayer;
    std::optional<qint64> startPositionSeconds;
    QList<EpisodeSegmentModel> segments;
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    std::optional<QString> animeTitle;
    QList<AnimeEpisodeModel> episodes;

    // The first episode with that identifier; none for an absent or empty one.
    std::optional<AnimeEpisodeModel> episodeById(const std::optional<QString> &id) const;
    // The episode after `id` by episode number. A following episode without links ends the
    // season rather than being skipped over.
    std::optional<AnimeEpisodeModel> nextEpisodeAfter(const std::optional<QString> &id) const;
};

class LocalPlayerInfo : public IPlayerInfo
{
public:
    explicit LocalPlayerInfo(QString localVideoPath)
        : localVideoPath(std::move(localVideoPath))
    { }
    QString localVideoPath;
};

} // namespace zuvo
