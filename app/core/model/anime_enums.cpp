/*
 * Turns status and type words into enum values through chains of case-sensitive comparisons.
 * "Movie" with a capital, or an empty text, matches no branch and reaches the last return, so a
 * new enum value needs its own test before it.
 */
#include "core/model/anime_enums.h"

namespace zuvo {

AnimeStatusEnum getAnimeStatusFromJson(const QString &value)
{
    if (value == u"finished_season")
        return AnimeStatusEnum::finishedSeason;
    if (value == u"finished_series")
        return AnimeStatusEnum::finishedSeries;
    if (value == u"not_yet_aired")
        return AnimeStatusEnum::notYetAired;
    if (value == u"cancelled")
        return AnimeStatusEnum::cancelled;
    return AnimeStatusEnum::releasing;
}

AnimeTypeEnum getAnimeType(const QString &value)
{
    if (value == u"anime")
        return AnimeTypeEnum::anime;
    if (value == u"movie")
        return AnimeTypeEnum::movie;
    if (value == u"series")
        return AnimeTypeEnum::series;
    if (value == u"animation")
        return AnimeTypeEnum::animation;
    return AnimeTypeEnum::donghua;
}

} // namespace zuvo
