/*
 * Builds the catalogue card from JSON, with the rating and broadcast parts read by their own
 * fromJson and nested into the card. Reading stops at the first broken rule by an exception, so a
 * caller gets a whole card or none. Genres are the lenient part: odd shapes are turned into text
 * instead of failing the card. The two predicates work on the stored values alone, without a
 * clock.
 */
#include "core/model/anime_model.h"

#include "core/model/cover_host.h"

namespace zuvo {

RatingModel RatingModel::fromJson(const Json &json)
{
    json::expectObject(json, "RatingModel");
    // The count is read but not kept, as RatingModel has no field for it.
    json::optionalInt(json, "count");
    return { json::optionalRealFromText(json, "external"), json::optionalRealFromText(json, "user"),
        json::optionalRealFromText(json, "final") };
}

CountdownModel CountdownModel::fromJson(const Json &json)
{
    json::expectObject(json, "CountdownModel");
    return { json::optionalInt(json, "total_seconds"), json::optionalInt(json, "days"),
        json::optionalInt(json, "hours"), json::optionalInt(json, "minutes") };
}

// A positive total decides at once; a missing, zero or negative one falls through to the parts.
// With 1 day, 2 hours and 30 minutes the sum is 86400 + 7200 + 1800 = 95400, so there is a value.
bool CountdownModel::hasValue() const
{
    if (totalSeconds && *totalSeconds > 0)
        return true;
    const qint64 total
        = days.value_or(0) * 86400 + hours.value_or(0) * 3600 + minutes.value_or(0) * 60;
    return total > 0;
}

BroadcastModel BroadcastModel::fromJson(const Json &json)
{
    json::expectObject(json, "BroadcastModel");
    BroadcastModel b;
    b.day = json::optionalText(json, "day");
    b.time = json::optionalText(json, "time");
    b.status = json::optionalText(json, "status");
    b.note = json::optionalText(json, "note");
    // The parse result is not checked here, so a text that does not parse leaves nextAiring empty,
    // whereas the card's releaseDate throws.
    if (const auto next = json::optionalText(json, "next_airing"))
        b.nextAiring = json::parseDateTime(*next);
    if (const Json *countdown = json::optionalObject(json, "countdown"))
        b.countdown = CountdownModel::fromJson(*countdown);
    json::optionalBool(json, "is_today");
    return b;
}

// A missing or empty status counts as no deviation. Case is ignored but spaces are not trimmed.
bool BroadcastModel::hasScheduleDeviation() const
{
    if (!status)
        return false;
    const QString s = status->toLower();
    return !s.isEmpty() && s != u"scheduled";
}

// Null or a non-array gives an empty list. For an object the first non-blank text wins: label,
// then id, then the text form of the whole object. Texts are kept untrimmed, in order, with
// duplicates.
QStringList readCardGenres(const Json *value)
{
    QStringList out;
    if (!value || !value->is_array())
        return out;
    for (const Json &item : *value) {
        QString text;
        if (item.is_object()) {
            const Json *label = json::member(item, "label");
            const Json *id = json::member(item, "id");
            const QString labelText = label ? json::textForm(*label) : QString();
            const QString idText = id ? json::textForm(*id) : QString();
            if (!labelText.trimmed().isEmpty())
                text = labelText;
            else if (!idText.trimmed().isEmpty())
                text = idText;
            else
                text = json::textForm(item);
        } else {
            text = json::textForm(item);
        }
        if (!text.trimmed().isEmpty())
            out.append(text);
    }
    return out;
}

AnimeModel AnimeModel::fromJson(const Json &json)
{
    json::expectObject(json, "AnimeModel");
    AnimeModel a;
    a.id = json::requireText(json, "id");
    a.urlCover = rewriteCoverHost(json::requireText(json, "urlCover"));
    a.title = json::requireText(json, "title");
    a.rating = RatingModel::fromJson(json::requireObject(json, "rating"));
    // The status is taken in its text form whatever its JSON type; without the key the field keeps
    // its default, releasing.
    if (const Json *status = json::member(json, "status"))
        a.status = getAnimeStatusFromJson(json::textForm(*status));
    a.type = getAnimeType(json::requireText(json, "type"));
    a.views = json::requireInt(json, "views");
    if (const Json *broadcast = json::optionalObject(json, "broadcast"))
        a.broadcast = BroadcastModel::fromJson(*broadcast);
    if (const auto release = json::optionalText(json, "releaseDate")) {
        a.releaseDate = json::parseDateTime(*release);
        if (!a.releaseDate)
            throw JsonReadError(
                "\"releaseDate\": not an ISO-8601 date-time: " + release->toStdString());
    }
    if (const Json *languages = json::optionalList(json, "languages")) {
        for (const Json &language : *languages) {
            // Stricter than genres: one element that is not a text fails the whole card.
            if (!language.is_string())
                throw JsonReadError(
                    "\"languages\": expected texts, got " + json::typeName(language));
            a.languages.append(json::toQString(language));
        }
    }
    a.studio = json::optionalText(json, "studio");
    a.genres = readCardGenres(json::member(json, "genres"));
    a.synopsis = json::requireText(json, "synopsis");
    a.avgDuration = json::optionalText(json, "avgDuration");
    return a;
}

// The new address is stored as given; the host rewrite in fromJson is not applied here.
AnimeModel AnimeModel::copyWith(const QString &newUrlCover) const
{
    AnimeModel copy = *this;
    copy.urlCover = newUrlCover;
    return copy;
}

} // namespace zuvo
