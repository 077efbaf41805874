#pragma once
#include "core/utils/json_read.h"

#include <QString>

namespace zuvo {

// The viewer's progress in an episode as the service reports it.
struct EpisodeWatchProgressModel
{
    qint64 positionSeconds = 0;
    QString positionLabel;
    double watchProgressPercent = 0;

    static EpisodeWatchProgressModel fromJson(const Json &object);
    // Percent / 100, within 0..1.
    double progressValue() const;

    bool operator==(const EpisodeWatchProgressModel &) const = default;
};

// The progress report sent to the service.
struct EpisodeProgressRequest
{
    qint64 watchDeltaSeconds = 0;
    qint64 positionSeconds = 0;

    Json toJson() const;

    bool operator==(const EpisodeProgressRequest &) const = default;
};

} // namespace zuvo
