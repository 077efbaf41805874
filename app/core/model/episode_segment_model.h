#pragma once
#include "core/utils/json_read.h"

#include <QList>
#include <QString>
#include <optional>

namespace zuvo {

enum class EpisodeSegmentType { opening, ending, recap, preview, ad, insertSong, custom };

// "opening", "ending", "recap", "preview", "ad", "insert_song", "custom" (trimmed, any case).
std::optional<EpisodeSegmentType> episodeSegmentTypeFromApi(const QString &text);

// A skippable part of an episode, in whole seconds.
struct EpisodeSegmentModel
{
    EpisodeSegmentType type = EpisodeSegmentType::custom;
    std::optional<QString> title;
    qint64 startTime = 0;
    qint64 endTime = 0;
    bool skippable = true;

    static EpisodeSegmentModel fromJson(const Json &object);
    // Not a list: empty. Non-object elements are skipped, segments with start >= end dropped.
    static QList<EpisodeSegmentModel> listFromJson(const Json &value);

    bool operator==(const EpisodeSegmentModel &) const = default;
};

struct EpisodeSkipWindow
{
    EpisodeSegmentType type = EpisodeSegmentType::custom;
    std::optional<QString> title;
    qint64 start = 0;
    qint64 end = 0;
    bool skippable = true;

    bool operator==(const EpisodeSkipWindow &) const = default;
};

// "m:s" or "h:m:s" in seconds. A negative part is kept as it is: callers decide what that means.
std::optional<qint64> parseEpisodeClockToSeconds(const QString &text);

// The segments when there are any; otherwise windows from the opening-end and ending-start clocks.
QList<EpisodeSkipWindow> resolveEpisodeSkipWindows(std::optional<qint64> durationSeconds,
    const std::optional<QString> &endTime, const std::optional<QString> &startTime,
    const QList<EpisodeSegmentModel> &segments);

// A resume position that does not land in the ending (or the last two minutes when the ending is
// unknown); none when there is nothing to resume.
std::optional<qint64> resolveSafeResumeSeconds(std::optional<qint64> durationSeconds,
    const std::optional<QString> &endTime, std::optional<qint64> resumeSeconds,
    const QList<EpisodeSegmentModel> &segments);

} // namespace zuvo
