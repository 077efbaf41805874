/*
 * Builds the detail record of an anime from its JSON answer and derives the info rows shown for
 * it. Required members are read through readers that insist on them, while network, languages and
 * genres go through tolerant readers that accept several JSON shapes and skip blank entries. The
 * info rows come last, because they are computed from fields already stored in the model. Copying,
 * the cinema check and the default season then work on the finished record alone.
 */
#include "core/model/anime_detail_model.h"

#include "core/model/cover_host.h"

namespace zuvo {

namespace {

QString memberText(const Json &object, std::string_view key)
{
    const Json *v = json::member(object, key);
    return v ? json::textForm(*v) : QString();
}

// The order of the keys is their priority: the first one that yields a member wins.
const Json *firstNonNull(const Json &object, std::initializer_list<std::string_view> keys)
{
    for (const auto key : keys) {
        if (const Json *v = json::member(object, key))
            return v;
    }
    return nullptr;
}

QString trimmedOrEmpty(const std::optional<QString> &text)
{
    return text ? text->trimmed() : QString();
}

// Needs a model whose format, rating, duration, count, language and network fields are already
// filled; only the release date and the fallback rows are read from the JSON itself. Rows keep the
// order in which they are added.
QList<AnimeInfoCardModel> buildInfoSection(const AnimeDetailModel &d, const Json &json)
{
    const QString mediaFormat = trimmedOrEmpty(d.mediaFormat);
    const QString animationFormat = trimmedOrEmpty(d.animationFormat);
    const QString ageRating = trimmedOrEmpty(d.ageRating);
    const qint64 duration = d.durationPerEpisode.value_or(0);
    const bool series = mediaFormat.toLower() == u"series";

    QString releaseDate;
    if (const Json *release = json::member(json, "release_date")) {
        // Only the part before the "T" is kept, so 2024-03-01T00:00:00 shows as 2024-03-01. A date
        // that does not parse leaves the text empty, and its row is dropped below.
        if (const auto parsed = json::parseDateTime(json::textForm(*release)))
            releaseDate = json::toIso8601(*parsed).section(QLatin1Char('T'), 0, 0);
    }
    QString studio;
    if (d.broadcastNetwork) {
        studio = !d.broadcastNetwork->label.isEmpty() ? d.broadcastNetwork->label
                                                      : d.broadcastNetwork->id;
        studio = studio.trimmed();
    }

    QList<AnimeInfoCardModel> rows;
    const auto add = [&rows](const char *key, const QString &value, const char *icon) {
        rows.append({ QString::fromLatin1(key), QString(), value, QString::fromLatin1(icon) });
    };
    if (!mediaFormat.isEmpty())
        add("media_format", mediaFormat, "play");
    // Season and episode counts are shown for a series only, so a movie gets neither row even when
    // the answer carries counts.
    if (series && d.seasonCount > 0)
        add("season", QString::number(d.seasonCount), "season");
    if (series && d.episodeCount > 0)
        add("episode", QString::number(d.episodeCount), "clock");
    if (duration > 0)
        add("duration", QString::number(duration), "timer");
    if (!animationFormat.isEmpty())
        add("animation_format", animationFormat, "animation");
    if (!ageRating.isEmpty())
        add("age_rating", ageRating, "age");
    add("release_date", releaseDate, "calendar");
    add("studio", studio, "studio");
    add("language", d.languages.join(QStringLiteral(", ")), "language");
    // The date, studio and language rows were added without a check, so blank ones are removed
    // here. This must happen before the emptiness test, or the fallback would never be reached.
    rows.removeIf([](const AnimeInfoCardModel &row) { return row.value.trimmed().isEmpty(); });
    if (!rows.isEmpty())
        return rows;

    // The rows delivered in the answer are used only when none could be built from the fields. An
    // entry that is not an object fails the whole record.
    QList<AnimeInfoCardModel> fallback;
    if (const Json *section = json::optionalList(json, "info_section")) {
        for (const Json &item : *section) {
            if (!item.is_object())
                throw JsonReadError(
                    "\"info_section\": expected objects, got " + json::typeName(item));
            fallback.append(AnimeInfoCardModel::fromJson(item));
        }
    }
    return fallback;
}

} // namespace

// Accepts an object, a plain string or a list, and gives nothing for other shapes or blank
// content. Strings and lists have no separate id, so the same text serves as both: ["A", " ", "B"]
// becomes id and label "A, B".
std::optional<IdLabelModel> readBroadcastNetwork(const Json *value)
{
    if (!value)
        return std::nullopt;
    if (value->is_object()) {
        IdLabelModel m = IdLabelModel::fromJson(*value);
        if (m.id.trimmed().isEmpty() && m.label.trimmed().isEmpty())
            return std::nullopt;
        return m;
    }
    if (value->is_string()) {
        const QString text = json::toQString(*value).trimmed();
        if (text.isEmpty())
            return std::nullopt;
        return IdLabelModel { text, text };
    }
    if (value->is_array()) {
        QStringList parts;
        for (const Json &item : *value) {
            const QString text = json::textForm(item).trimmed();
            if (!text.isEmpty())
                parts.append(text);
        }
        if (parts.isEmpty())
            return std::nullopt;
        const QString joined = parts.join(QStringLiteral(", "));
        return IdLabelModel { joined, joined };
    }
    return std::nullopt;
}

// Accepts a list of plain values or objects; anything else gives an empty list. An object is
// reduced to its name, then to its code, and at last to the text form of the whole object.
QStringList readDetailLanguages(const Json *value)
{
    QStringList out;
    if (!value || !value->is_array())
        return out;
    for (const Json &item : *value) {
        QString text;
        if (item.is_object()) {
            const Json *name = firstNonNull(item, { "name", "label", "title" });
            const QString nameText = name ? json::textForm(*name) : QString();
            // A name that is present but blank does not count, so the code keys still get their
            // turn.
            if (!nameText.trimmed().isEmpty()) {
                text = nameText;
            } else if (const Json *code = firstNonNull(item, { "code", "slug", "key" })) {
                text = json::textForm(*code);
            } else {
                text = json::textForm(item);
            }
        } else {
            text = json::textForm(item);
        }
        if (!text.trimmed().isEmpty())
            out.append(text);
    }
    return out;
}

// Each genre ends up with both id and label, since a blank one borrows from the other: {"label":
// "Drama"} gives id "Drama" and label "Drama". An object with neither is kept under its whole text
// form.
QList<AnimeGenre> readDetailGenres(const Json *value)
{
    QList<AnimeGenre> out;
    if (!value || !value->is_array())
        return out;
    for (const Json &item : *value) {
        AnimeGenre g;
        if (item.is_object()) {
            const QString id = memberText(item, "id").trimmed();
            const QString label = memberText(item, "label").trimmed();
            if (!id.isEmpty() || !label.isEmpty()) {
                g.id = id.isEmpty() ? label : id;
                g.label = label.isEmpty() ? id : label;
            } else {
                g.id = g.label = json::textForm(item).trimmed();
            }
        } else {
            g.id = g.label = json::textForm(item).trimmed();
        }
        if (!g.id.isEmpty() || !g.label.isEmpty())
            out.append(g);
    }
    return out;
}

// Reads the members in one pass and lets any reader's exception through, so a caller gets a
// complete record or none.
AnimeDetailModel AnimeDetailModel::fromJson(const Json &json)
{
    json::expectObject(json, "AnimeDetailModel");
    AnimeDetailModel d;
    d.id = json::requireText(json, "id");
    d.status = getAnimeStatusFromJson(json::requireText(json, "status"));
    if (const auto release = json::optionalText(json, "release_date"))
        d.releaseDate = json::parseDateTime(*release);
    d.airingDay = json::optionalText(json, "airing_day");
    d.airingDayLabel = json::optionalText(json, "airing_day_label");
    d.airingTime = json::optionalText(json, "airing_time");
    d.airingStatus = json::optionalText(json, "airing_status");
    d.broadcastNetwork = readBroadcastNetwork(json::member(json, "broadcast_network"));
    if (const Json *broadcast = json::optionalObject(json, "broadcast"))
        d.broadcast = BroadcastModel::fromJson(*broadcast);

    // The type may be a string or a list, of which only the first entry counts. A missing type, an
    // empty list or another shape becomes anime, whereas an unknown word goes through getAnimeType
    // and gets that function's own fallback.
    const Json *type = json::member(json, "type");
    if (type && type->is_string())
        d.type = getAnimeType(json::toQString(*type));
    else if (type && type->is_array() && !type->empty())
        d.type = getAnimeType(json::textForm(type->front()));
    else
        d.type = getAnimeType(QStringLiteral("anime"));

    d.mediaFormat = json::optionalText(json, "media_format");
    d.animationFormat = json::optionalText(json, "animation_format");
    d.languages = readDetailLanguages(json::member(json, "language"));
    d.genres = readDetailGenres(json::member(json, "genres"));
    d.durationPerEpisode = json::optionalInt(json, "duration_per_episode");
    d.ageRating = json::optionalText(json, "age_rating");
    d.viewsCount = json::optionalInt(json, "views_count").value_or(0);
    d.externalScore = json::optionalRealFromText(json, "external_score");
    // The choice depends on whether user_score_avg is found, not on whether it can be read: an
    // unreadable average does not fall back to "score".
    d.userScoreAvg = json::member(json, "user_score_avg")
        ? json::optionalRealFromText(json, "user_score_avg")
        : json::optionalRealFromText(json, "score");
    d.userScoreCount = json::optionalInt(json, "user_score_count").value_or(0);
    d.coverImage = json::requireText(json, "cover_image");
    if (const auto wide = json::optionalText(json, "cover_image_horizontal"))
        d.coverImageHorizontal = rewriteWideCoverLabel(*wide);
    d.title = json::optionalText(json, "title").value_or(QString());
    d.description = json::optionalText(json, "description").value_or(QString());
    d.altTitle = json::optionalText(json, "alt_title");
    d.otherNames = json::optionalText(json, "other_names").value_or(QString());
    d.otherNamesGlobal = json::optionalText(json, "other_names_global");
    d.isAiring = json::optionalBool(json, "is_airing").value_or(false);

    const Json *seasons = json::optionalList(json, "seasons");
    const auto seasonCount = json::optionalInt(json, "season_count");
    // A delivered count wins over the length of the list: season_count 2 with three seasons stays
    // 2, and without it the same list gives 3.
    d.seasonCount = seasonCount ? *seasonCount : (seasons ? qint64(seasons->size()) : 0);
    d.episodeCount = json::optionalInt(json, "episode_count").value_or(0);
    if (const auto it = json.find("translators"); it != json.end())
        d.translators = *it;
    // One entry that is not an object rejects the whole record instead of being skipped.
    if (seasons) {
        for (const Json &season : *seasons) {
            if (!season.is_object())
                throw JsonReadError("\"seasons\": expected objects, got " + json::typeName(season));
            d.seasons.append(AnimeSeasonModel::fromJson(season));
        }
    }
    // Has to stay after the assignments above, because it reads the counts, languages, formats and
    // network from d; called earlier, those rows would be missing.
    d.infoSection = buildInfoSection(d, json);
    return d;
}

// An empty argument means "keep the present value", so a score can be replaced here but not
// cleared.
AnimeDetailModel AnimeDetailModel::copyWith(
    std::optional<QString> newCoverImage, std::optional<double> newUserScoreAvg) const
{
    AnimeDetailModel copy = *this;
    if (newCoverImage)
        copy.coverImage = *newCoverImage;
    if (newUserScoreAvg)
        copy.userScoreAvg = newUserScoreAvg;
    return copy;
}

// Case and surrounding spaces are ignored, so " Movie " counts; a missing format gives false.
bool AnimeDetailModel::isCinemaMedia() const
{
    const QString f = trimmedOrEmpty(mediaFormat).toLower();
    return f == u"cinema" || f == u"movie";
}

AnimeSeasonModel AnimeDetailModel::defaultSeason() const
{
    return AnimeSeasonModel::resolveDefault(seasons);
}

} // namespace zuvo
