#pragma once

#include "core/model/anime_enums.h"
#include "core/model/anime_genre.h"
#include "core/model/anime_info_card_model.h"
#include "core/model/anime_model.h"
#include "core/model/anime_season_model.h"
#include "core/model/id_label_model.h"
#include "core/utils/json_read.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zuvo {

// The full record of one anime from the detail answer. Identity fields are read strictly,
// display fields forgivingly.
struct AnimeDetailModel
{
    QString id;
    AnimeStatusEnum status = AnimeStatusEnum::releasing;
    std::optional<QDateTime> releaseDate {};
    std::optional<QString> airingDay {};
    std::optional<QString> airingDayLabel {};
    std::optional<QString> airingTime {};
    std::optional<QString> airingStatus {};
    std::optional<IdLabelModel> broadcastNetwork {};
    std::optional<BroadcastModel> broadcast {};
    AnimeTypeEnum type = AnimeTypeEnum::anime;
    std::optional<QString> mediaFormat {};
    std::optional<QString> animationFormat {};
    QStringList languages;
    QList<AnimeGenre> genres;
    std::optional<qint64> durationPerEpisode {};
    std::optional<QString> ageRating {};
    qint64 viewsCount = 0;
    std::optional<double> externalScore {};
    std::optional<double> userScoreAvg {};
    qint64 userScoreCount = 0;
    QString coverImage;
    std::optional<QString> coverImageHorizontal {};
    QString title;
    QString description;
    std::optional<QString> altTitle {};
    QString otherNames;
    std::optional<QString> otherNamesGlobal {};
    bool isAiring = false;
    qint64 seasonCount = 0;
    qint64 episodeCount = 0;
    Json translators; // as delivered, not interpreted
    QList<AnimeSeasonModel> seasons;
    QList<AnimeInfoCardModel> infoSection;

    // Throws JsonReadError when the object breaks the record's reading rules.
    static AnimeDetailModel fromJson(const Json &json);
    AnimeDetailModel copyWith(
        std::optional<QString> coverImage, std::optional<double> userScoreAvg = std::nullopt) const;

    bool isCinemaMedia() const;
    // Throws std::out_of_range when there are no seasons.
    AnimeSeasonModel defaultSeason() const;

    bool operator==(const AnimeDetailModel &) const = default;
};

// Tolerant readers of the detail answer's display lists.
std::optional<IdLabelModel> readBroadcastNetwork(const Json *value);
QStringList readDetailLanguages(const Json *value);
QList<AnimeGenre> readDetailGenres(const Json *value);

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::AnimeDetailModel)
