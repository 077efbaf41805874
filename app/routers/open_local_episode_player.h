#pragma once
// Opens the player on a downloaded episode's file, at a resume position kept clear of the ending.
#include "core/model/download_task_model.h"
#include "core/model/episode_segment_model.h"

#include <QList>
#include <QString>
#include <optional>

class QWidget;

namespace zuvo {

// The query of the player route for the file: path, title, episode and (above 0) the start.
QList<std::pair<QString, QString>> localEpisodePlayerQuery(const DownloadTaskModel &task,
    const QString &title, std::optional<qint64> startPositionSeconds,
    const QList<EpisodeSegmentModel> &segments, const std::optional<QString> &episodeEndTime,
    std::optional<qint64> durationSeconds);

void openLocalEpisodePlayer(const QWidget *context, const DownloadTaskModel &task, QString title,
    std::optional<qint64> startPositionSeconds = std::nullopt,
    QList<EpisodeSegmentModel> segments = {}, std::optional<QString> episodeEndTime = std::nullopt,
    std::optional<qint64> durationSeconds = std::nullopt);

} // namespace zuvo
