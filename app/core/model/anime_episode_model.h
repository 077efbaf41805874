#pragma once
#include "core/model/episode_segment_model.h"
#include "core/model/episode_video_qualities.h"
#include "core/model/episode_watch_progress_model.h"
#include "core/utils/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <qcoro/qcorotask.h>

namespace zuvo {

// One episode of a season's episode list. Media links arrive encrypted and are decrypted on
// the way in, so no encrypted value gets past this record.
struct AnimeEpisodeModel
{
    QString id;
    QString seasonId;
    qint64 seasonNumber = 0;
    qint64 episodeNumber = 0;
    std::optional<qint64> episodeNumberEnd;
    std::optional<QDateTime> releaseDate;
    QString title;
    QString description;
    QString quality;
    QString thumbnailUrl;
    QString videoUrl;
    // The address of the hard-sub link list.
    std::optional<QString> jsonPlayer;
    std::optional<QString> hlsMasterUrl;
    EpisodeVideoQualities qualities;
    std::optional<EpisodeWatchProgressModel> watchProgress;
    std::optional<QString> duration;
    // Clock texts: end of the opening, start of the ending.
    std::optional<QString> startTime;
    std::optional<QString> endTime;
    QList<EpisodeSegmentModel> segments;

    // Throws JsonReadError for a broken rule, MediaLinkError for a link that cannot be decrypted.
    static QCoro::Task<AnimeEpisodeModel> fromEncryptedJson(Json object);
    // The episode list answer: a list of objects; one bad episode fails the whole list.
    static QCoro::Task<QList<AnimeEpisodeModel>> listFromEncryptedJson(Json list);

    // Links are written decrypted; watch progress and segments are not written.
    Json toJson() const;

    bool isPlayableOnline() const;
    std::optional<qint64> durationSeconds() const;

    AnimeEpisodeModel withThumbnailUrl(QString url) const
    {
        AnimeEpisodeModel copy = *this;
        copy.thumbnailUrl = std::move(url);
        return copy;
    }

    bool operator==(const AnimeEpisodeModel &) const = default;
};

} // namespace zuvo
