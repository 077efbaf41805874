#pragma once

#include "core/model/anime_enums.h"
#include "core/utils/json_read.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace zuvo {

struct RatingModel
{
    std::optional<double> external {};
    std::optional<double> user {};
    std::optional<double> final {};

    static RatingModel fromJson(const Json &json);

    bool operator==(const RatingModel &) const = default;
};

struct CountdownModel
{
    std::optional<qint64> totalSeconds {};
    std::optional<qint64> days {};
    std::optional<qint64> hours {};
    std::optional<qint64> minutes {};

    static CountdownModel fromJson(const Json &json);
    bool hasValue() const;

    bool operator==(const CountdownModel &) const = default;
};

struct BroadcastModel
{
    std::optional<QString> day {};
    std::optional<QString> time {};
    std::optional<QString> status {};
    std::optional<QString> note {};
    std::optional<QDateTime> nextAiring {};
    std::optional<CountdownModel> countdown {};

    static BroadcastModel fromJson(const Json &json);
    // The airing deviates from the schedule: a status other than "scheduled".
    bool hasScheduleDeviation() const;

    bool operator==(const BroadcastModel &) const = default;
};

// The catalogue card of an anime.
struct AnimeModel
{
    QString id;
    QString urlCover;
    QString title;
    RatingModel rating;
    AnimeStatusEnum status = AnimeStatusEnum::releasing;
    AnimeTypeEnum type = AnimeTypeEnum::anime;
    qint64 views = 0;
    std::optional<BroadcastModel> broadcast {};
    std::optional<QDateTime> releaseDate {};
    QStringList languages;
    std::optional<QString> studio {};
    QStringList genres;
    QString synopsis;
    std::optional<QString> avgDuration {};

    // Throws JsonReadError when the object breaks the card's reading rules.
    static AnimeModel fromJson(const Json &json);
    AnimeModel copyWith(const QString &urlCover) const;

    bool operator==(const AnimeModel &) const = default;
};

// A card's tolerant genre list: any element shape reduced to a display text, blanks dropped.
QStringList readCardGenres(const Json *value);

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::AnimeModel)
