/*
 * Builds episodes from JSON whose media links are encrypted, and writes them back as JSON. For
 * each episode the link decryptions are started first and awaited together, and only then are the
 * plain members read into the model. A list starts every episode before it awaits the first, so
 * the waiting overlaps while the order of the list is kept. The remaining methods answer questions
 * about a finished episode, such as whether it can be played and how long it runs.
 */
#include "core/model/anime_episode_model.h"

#include "core/security/media_link_decryptor.h"

#include <vector>

namespace zuvo {

namespace {

// The link-list address may arrive as a player page URL: keep what follows "list=".
std::optional<QString> reduceJsonPlayer(const std::optional<QString> &decrypted)
{
    if (!decrypted)
        return std::nullopt;
    const QString trimmed = decrypted->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const qsizetype marker = trimmed.indexOf(QLatin1String("list="));
    if (marker < 0)
        return trimmed;
    // The 5 is the length of "list=", so "player?list=abc" gives "abc". Everything after the
    // marker is kept, further parameters included, and a marker with nothing behind it counts as
    // no address.
    const QString rest = trimmed.mid(marker + 5).trimmed();
    if (rest.isEmpty())
        return std::nullopt;
    return rest;
}

} // namespace

// The object is taken by value so that the coroutine owns it: members are still read after the
// awaits, when a caller's object could be gone. Missing required members therefore surface only
// after the links are done.
QCoro::Task<AnimeEpisodeModel> AnimeEpisodeModel::fromEncryptedJson(Json object)
{
    json::expectObject(object, "AnimeEpisodeModel");
    // All links are decrypted together; the tasks start at once.
    auto videoTask = MediaLinkDecryptor::decrypt(json::trimmedTextForm(object, "video_url"));
    auto playerTask = MediaLinkDecryptor::decrypt(json::trimmedTextForm(object, "json_player"));
    auto hlsTask = MediaLinkDecryptor::decrypt(json::trimmedTextForm(object, "hls_master_url"));
    auto qualitiesTask = EpisodeVideoQualities::fromEncryptedJson(object);
    const auto video = co_await videoTask;
    const auto player = co_await playerTask;
    const auto hls = co_await hlsTask;
    auto qualities = co_await qualitiesTask;

    AnimeEpisodeModel out;
    out.id = json::requireText(object, "id");
    out.seasonId = json::requireText(object, "season_id");
    out.seasonNumber = json::requireInt(object, "season_number");
    out.episodeNumber = json::requireInt(object, "episode_number");
    out.episodeNumberEnd = json::optionalInt(object, "episode_number_end");
    if (const Json *date = json::member(object, "release_date"))
        out.releaseDate = json::parseDateTime(json::textForm(*date));
    out.title = json::trimmedTextForm(object, "title").value_or(QString());
    out.description = json::trimmedTextForm(object, "description").value_or(QString());
    out.quality = json::trimmedTextForm(object, "quality").value_or(QString());
    out.thumbnailUrl = json::trimmedTextForm(object, "thumbnail_url").value_or(QString());
    // A missing video link becomes an empty text, while the player and HLS links stay optional and
    // keep "absent" apart.
    out.videoUrl = video.value_or(QString());
    out.jsonPlayer = reduceJsonPlayer(player);
    out.hlsMasterUrl = hls;
    out.qualities = std::move(qualities);
    // Progress in any shape other than an object is ignored rather than failing the episode.
    if (const Json *progress = json::member(object, "watch_progress");
        progress && progress->is_object())
        out.watchProgress = EpisodeWatchProgressModel::fromJson(*progress);
    out.duration = json::trimmedTextForm(object, "duration");
    out.startTime = json::trimmedTextForm(object, "start_time");
    out.endTime = json::trimmedTextForm(object, "end_time");
    if (const auto it = object.find("segments"); it != object.end())
        out.segments = EpisodeSegmentModel::listFromJson(*it);
    co_return out;
}

// Results are awaited in list order, whichever episode finishes first. An element that is not an
// object, or one episode that throws, fails the whole list.
QCoro::Task<QList<AnimeEpisodeModel>> AnimeEpisodeModel::listFromEncryptedJson(Json list)
{
    if (!list.is_array())
        throw JsonReadError("episode list: expected a JSON list, got " + json::typeName(list));
    std::vector<QCoro::Task<AnimeEpisodeModel>> pending;
    pending.reserve(list.size());
    for (const Json &element : list) {
        json::expectObject(element, "episode");
        pending.push_back(fromEncryptedJson(element));
    }
    QList<AnimeEpisodeModel> out;
    out.reserve(qsizetype(pending.size()));
    for (auto &task : pending)
        out.append(co_await task);
    co_return out;
}

// Links are written as the model holds them, already decrypted, whereas fromEncryptedJson passes
// them through the decryptor. Watch progress and segments are not written.
Json AnimeEpisodeModel::toJson() const
{
    Json out = Json::object();
    out["id"] = id.toStdString();
    out["season_id"] = seasonId.toStdString();
    out["season_number"] = seasonNumber;
    out["episode_number"] = episodeNumber;
    out["episode_number_end"] = json::intOrNull(episodeNumberEnd);
    out["release_date"] = releaseDate
        ? Json(json::toIso8601(*releaseDate).section(u'T', 0, 0).toStdString())
        : Json(nullptr);
    out["title"] = title.toStdString();
    out["description"] = description.toStdString();
    out["quality"] = quality.toStdString();
    out["thumbnail_url"] = thumbnailUrl.toStdString();
    out["video_url"] = videoUrl.toStdString();
    out["json_player"] = json::textOrNull(jsonPlayer);
    out["hls_master_url"] = json::textOrNull(hlsMasterUrl);
    // Unlike the nullable members above, these three leave their key out when they have no value.
    if (duration)
        out["duration"] = duration->toStdString();
    if (startTime)
        out["start_time"] = startTime->toStdString();
    if (endTime)
        out["end_time"] = endTime->toStdString();
    // The quality links are merged into the same level as the episode's members, and a key of the
    // same name would be overwritten.
    const Json links = qualities.toJson();
    for (auto it = links.begin(); it != links.end(); ++it)
        out[it.key()] = it.value();
    return out;
}

// A player address of only spaces does not count, and videoUrl and hlsMasterUrl are not consulted.
bool AnimeEpisodeModel::isPlayableOnline() const
{
    return qualities.hasAny() || (jsonPlayer && !jsonPlayer->trimmed().isEmpty());
}

// Reads "m:s" or "h:m:s" and gives nothing for any other number of parts, or for a part that is
// negative or not a number.
std::optional<qint64> AnimeEpisodeModel::durationSeconds() const
{
    if (!duration)
        return std::nullopt;
    const QString trimmed = duration->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    const QStringList parts = trimmed.split(u':');
    if (parts.size() != 2 && parts.size() != 3)
        return std::nullopt;
    qint64 total = 0;
    for (const QString &part : parts) {
        const auto value = json::parseInteger(part);
        if (!value || *value < 0)
            return std::nullopt;
        // Each step shifts the earlier parts up by 60: "1:02:03" runs 1, 62, 3723. Parts are not
        // capped at 59, so "90:00" gives 5400.
        total = total * 60 + *value;
    }
    return total;
}

} // namespace zuvo
