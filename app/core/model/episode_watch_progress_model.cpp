/*
 * Reads the watch progress the service reports for an episode and writes the progress report sent
 * back. Missing values leave zero or an empty label, and the percent is stored as received, to be
 * limited only when progressValue() is called.
 */
#include "core/model/episode_watch_progress_model.h"

#include <algorithm>

namespace zuvo {

EpisodeWatchProgressModel EpisodeWatchProgressModel::fromJson(const Json &object)
{
    json::expectObject(object, "EpisodeWatchProgressModel");
    EpisodeWatchProgressModel out;
    out.positionSeconds = json::optionalInt(object, "position_seconds").value_or(0);
    out.positionLabel = json::optionalText(object, "position_label").value_or(QString());
    // A missing or null percent skips this block and leaves 0; text such as "42" throws.
    if (const Json *percent = json::member(object, "watch_progress_percent")) {
        if (!json::isNumber(*percent))
            throw JsonReadError(
                "watch_progress_percent: expected a number, got " + json::typeName(*percent));
        out.watchProgressPercent = percent->get<double>();
    }
    // Checked, not kept.
    if (const auto updatedAt = json::optionalText(object, "position_updated_at");
        updatedAt && !json::parseDateTime(*updatedAt)) {
        throw JsonReadError("position_updated_at: not a date-time");
    }
    json::optionalInt(object, "total_watched_seconds");
    json::optionalText(object, "watched_label");
    return out;
}

double EpisodeWatchProgressModel::progressValue() const
{
    // Reading does not limit the percent, so it is clamped here: 42 gives 0.42, 130 gives 1.0 and
    // -5 gives 0.0.
    return std::clamp(watchProgressPercent / 100.0, 0.0, 1.0);
}

Json EpisodeProgressRequest::toJson() const
{
    Json out = Json::object();
    out["watch_delta_seconds"] = watchDeltaSeconds;
    out["position_seconds"] = positionSeconds;
    return out;
}

} // namespace zuvo
