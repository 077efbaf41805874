/*
 * Turns an episode's timing data into skip windows and a resume position that stays out of the
 * ending. Segments read from JSON take precedence in both resolvers; the clock texts, which go
 * through clockSeconds and parseEpisodeClockToSeconds, fill in when the segments do not settle the
 * matter. All times are whole seconds, and a range counts only when its start lies before its end.
 * The functions share no state, so the caller hands in the segments, clocks and duration each
 * time.
 */
#include "core/model/episode_segment_model.h"

#include <cmath>

namespace zuvo {

namespace {

// Missing or null reads as 0, so a segment with neither time becomes 0..0 and is dropped by
// listFromJson.
qint64 wholeSeconds(const Json &object, const char *key)
{
    const Json *v = json::member(object, key);
    if (!v)
        return 0;
    if (!json::isNumber(*v))
        throw JsonReadError(
            std::string(key) + ": expected a number or null, got " + json::typeName(*v));
    if (json::isInteger(*v))
        return v->get<qint64>();
    const double real = v->get<double>();
    // Tested before the cast, because converting NaN or infinity to an integer is undefined.
    // Fractions are then cut toward zero: 89.9 gives 89.
    if (!std::isfinite(real))
        throw JsonReadError(std::string(key) + ": not a finite number");
    return qint64(std::trunc(real));
}

// A negative clock is treated as absent: an ending "from -30 s" would otherwise cover the whole
// episode and skip it at once.
std::optional<qint64> clockSeconds(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    const auto seconds = parseEpisodeClockToSeconds(*text);
    // The sign of the total is not enough: "1:-10" adds up to 60 - 10 = 50, so a minus anywhere in
    // the text rejects the clock.
    if (!seconds || *seconds < 0 || text->contains(u'-'))
        return std::nullopt;
    return seconds;
}

} // namespace

std::optional<EpisodeSegmentType> episodeSegmentTypeFromApi(const QString &text)
{
    static const std::pair<const char *, EpisodeSegmentType> table[] = {
        { "opening", EpisodeSegmentType::opening },
        { "ending", EpisodeSegmentType::ending },
        { "recap", EpisodeSegmentType::recap },
        { "preview", EpisodeSegmentType::preview },
        { "ad", EpisodeSegmentType::ad },
        { "insert_song", EpisodeSegmentType::insertSong },
        { "custom", EpisodeSegmentType::custom },
    };
    const QString wire = text.trimmed().toLower();
    for (const auto &[name, type] : table) {
        if (wire == QLatin1String(name))
            return type;
    }
    return std::nullopt;
}

EpisodeSegmentModel EpisodeSegmentModel::fromJson(const Json &object)
{
    json::expectObject(object, "EpisodeSegmentModel");
    EpisodeSegmentModel out;
    // An unknown type falls back to custom, the same as a missing one, so the segment keeps its
    // times and can still be skipped.
    if (const auto type = json::trimmedTextForm(object, "type"))
        out.type = episodeSegmentTypeFromApi(*type).value_or(EpisodeSegmentType::custom);
    out.title = json::trimmedTextForm(object, "title");
    out.startTime = wholeSeconds(object, "start_time");
    out.endTime = wholeSeconds(object, "end_time");
    out.skippable = json::optionalBool(object, "skippable").value_or(true);
    return out;
}

QList<EpisodeSegmentModel> EpisodeSegmentModel::listFromJson(const Json &value)
{
    QList<EpisodeSegmentModel> out;
    if (!value.is_array())
        return out;
    for (const Json &element : value) {
        if (!element.is_object())
            continue;
        // An exception from fromJson is not caught here, so one object with a malformed time fails
        // the whole list, while an empty or reversed range costs only that segment.
        auto segment = fromJson(element);
        if (segment.startTime < segment.endTime)
            out.append(std::move(segment));
    }
    return out;
}

std::optional<qint64> parseEpisodeClockToSeconds(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QStringList parts = trimmed.split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    qint64 total = 0;
    for (const QString &part : parts) {
        const auto value = json::parseInteger(part);
        if (!value)
            return std::nullopt;
        // Each part shifts the sum by one base-60 place: "1:02:03" goes 1, 62, 3723. Parts are not
        // limited to 59, so "90:00" gives 5400.
        total = total * 60 + *value;
    }
    return total;
}

QList<EpisodeSkipWindow> resolveEpisodeSkipWindows(std::optional<qint64> durationSeconds,
    const std::optional<QString> &endTime, const std::optional<QString> &startTime,
    const QList<EpisodeSegmentModel> &segments)
{
    QList<EpisodeSkipWindow> windows;
    // A non-empty list rules out the clocks even when none of its ranges is valid; the result is
    // then empty.
    if (!segments.isEmpty()) {
        for (const auto &s : segments) {
            if (s.startTime < s.endTime)
                windows.append({ s.type, s.title, s.startTime, s.endTime, s.skippable });
        }
        return windows;
    }
    // startTime is where the opening ends, not where it begins: "1:30" gives the window 0..90.
    if (const auto s = clockSeconds(startTime); s && *s > 0)
        windows.append({ EpisodeSegmentType::opening, std::nullopt, 0, *s, true });
    // endTime is where the ending begins, so the window needs the duration to close it. A clock at
    // or past the duration gives no window.
    if (const auto e = clockSeconds(endTime); e && durationSeconds && *e < *durationSeconds)
        windows.append({ EpisodeSegmentType::ending, std::nullopt, *e, *durationSeconds, true });
    return windows;
}

std::optional<qint64> resolveSafeResumeSeconds(std::optional<qint64> durationSeconds,
    const std::optional<QString> &endTime, std::optional<qint64> resumeSeconds,
    const QList<EpisodeSegmentModel> &segments)
{
    if (!resumeSeconds || *resumeSeconds <= 0)
        return std::nullopt;
    const qint64 r = *resumeSeconds;

    std::optional<qint64> endingStart;
    for (const auto &s : segments) {
        // The first valid ending in list order decides, not the earliest one in time.
        if (s.type == EpisodeSegmentType::ending && s.startTime < s.endTime) {
            endingStart = s.startTime;
            break;
        }
    }
    if (!endingStart)
        endingStart = clockSeconds(endTime);

    // An ending that starts at 0 leaves no room before it, so the duration rule below applies
    // instead.
    if (endingStart && *endingStart > 0) {
        const qint64 e = *endingStart;
        // With the ending at 1300, resuming at 1310 gives 1299, one second before it; 900 stays
        // 900.
        return r < e ? r : std::max<qint64>(e - 1, 0);
    }
    if (durationSeconds && *durationSeconds > 0) {
        // A duration of 1500 caps the position at 1380. At 120 or less the cap is 0, so the result
        // is a position of 0 and not an empty optional.
        const qint64 limit = *durationSeconds <= 120 ? 0 : *durationSeconds - 120;
        return r < limit ? r : limit;
    }
    return r;
}

} // namespace zuvo
