#pragma once

#include <QString>

namespace zuvo {

enum class AnimeStatusEnum { releasing, finishedSeason, finishedSeries, notYetAired, cancelled };

enum class AnimeTypeEnum { anime, movie, series, donghua, animation };

// Wire values are matched exactly; anything unknown is `releasing`.
AnimeStatusEnum getAnimeStatusFromJson(const QString &value);
// Wire values are matched exactly; anything unknown is `donghua`.
AnimeTypeEnum getAnimeType(const QString &value);

} // namespace zuvo
